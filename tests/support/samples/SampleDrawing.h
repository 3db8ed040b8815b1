// Entities and records for sample drawings, shared by the tests and the
// benchmarks (a static library of its own, without the test framework).
#pragma once
#include <string>
#include <vector>

#include "arx/dbents.h"

// A closed square polyline in the database's model space, as a hatch's
// boundary: its id alone.
AcDbObjectIdArray Square(AcDbDatabase* db, double x, double y, double side);

// A linetype record of the drawing: dash > 0, gap < 0, dot 0. A null id when
// the table refuses it (a name already there).
AcDbObjectId AddLinetype(AcDbDatabase* db, const std::wstring& name, const std::vector<double>& pattern);

// Blocks N0 to N<depth-1>, each inserting the one before twice (N0 holds one
// line): a reference of the last expands to 2^(depth-1) lines. The last's id.
AcDbObjectId DoublingBlocks(AcDbDatabase* db, int depth);
