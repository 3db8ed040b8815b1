// Drawings the tests save are also read by an independent DXF reader
// (tests/dxf/check_with_ezdxf.py). When QEV_DXF_CHECK_DIR is set, a test
// hands its drawing here: it is saved there as NAME.dxf beside NAME.json,
// which lists what the drawing holds in our reading: every block with the
// tags of its attribute definitions, every model-space reference with its
// block, insertion point and attribute values, every model-space entity's
// type, layer and text style with the extents of curves and hatches, the
// layers, text styles and dimension styles, and the current ones.
#pragma once
#include <string>

class AcDbDatabase;

void KeepDrawingForCheck(AcDbDatabase* db, const std::string& name);
