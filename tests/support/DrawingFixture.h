// Small drawings for tests of the drawing library.
#pragma once
#include <string>
#include <vector>

#include "SampleDrawing.h"
#include "arx/dbents.h"

// A reference of the named block at a point, in the database's model space.
// The block is made on first use: two lines from its base point, (0,0)-(10,0)
// and (10,0)-(10,5), the outline of a table row's corner.
AcDbObjectId BlockReferenceAt(AcDbDatabase* db, const wchar_t* blockName, const AcGePoint3d& at, double scale = 1.0);

// The extents of an entity of the drawing, opened for read and closed; a
// failed open or measure fails the test and gives empty extents.
AcDbExtents ExtentsOf(AcDbObjectId entity);
