// The diagrams of the diagram window (JPEG bytes, made by tools/make_diagrams.py).
#pragma once
#include <cstddef>

extern const unsigned char kDiagramListWidth[];
extern const size_t kDiagramListWidthSize;
extern const unsigned char kDiagramBlockCaption[];
extern const size_t kDiagramBlockCaptionSize;
