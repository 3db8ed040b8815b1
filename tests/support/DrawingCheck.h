// Drawings the tests save are also read by an independent DXF reader
// (tests/dxf/check_with_ezdxf.py). When QEV_DXF_CHECK_DIR is set, a test
// hands its drawing here: it is saved there as NAME.dxf beside NAME.json,
// which lists what the drawing holds in our reading: every block with the
// tags of its attribute definitions, and every model-space reference with
// its block, insertion point and attribute values.
#pragma once
#include <string>

class AcDbDatabase;

void KeepDrawingForCheck(AcDbDatabase* db, const std::string& name);
