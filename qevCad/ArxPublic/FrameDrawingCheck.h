// A modeless table dialog keeps the id of the frame it opened on while the
// user may switch drawings or close that drawing. Before it writes, it checks
// that the frame belongs to the drawing now current; otherwise the title
// block and the table would go into the wrong drawing (or nowhere) while the
// database is written all the same.
#pragma once
#include "StdAfx.h"

// True when the frame's drawing is the current document's drawing. An id of
// a closed drawing has no drawing and fails; an erased frame of the current
// drawing passes (its writes then take their own fallbacks).
bool FrameIsOfCurrentDrawing(AcDbObjectId idFrame);

// The same; a failure prints "\n请选择正确的图框!!!", the commands' refusal.
bool CheckFrameOfCurrentDrawing(AcDbObjectId idFrame);
