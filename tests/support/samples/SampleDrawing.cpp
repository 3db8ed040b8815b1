/*
 * Builds sample drawing content for the tests and benchmarks: a closed square boundary added to
 * model space, a linetype record whose pattern length is the sum of the absolute dash lengths, and
 * a chain of blocks whose last reference expands to a doubling number of lines.
 */
#include "SampleDrawing.h"

#include <cmath>

#include "arx/dbsymtb.h"
#include "arx/drawingsim.h"

AcDbObjectIdArray Square(AcDbDatabase* db, double x, double y, double side) {
    auto* pl = new AcDbPolyline();
    // Corners run counter-clockwise from (x, y): with x = 0, y = 0 and side = 2 they are (0,0),
    // (2,0), (2,2), (0,2).
    const double corners[4][2] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
    pl->setClosed(true);
    AcDbObjectIdArray ids;
    ids.append(arxsim::AddToModelSpace(db, pl));
    return ids;
}

AcDbObjectId AddLinetype(AcDbDatabase* db, const std::wstring& name, const std::vector<double>& pattern) {
    AcDbLinetypeTable* table = nullptr;
    if (db->getLinetypeTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* record = new AcDbLinetypeTableRecord();
    record->setName(name.c_str());
    record->setNumDashes(static_cast<int>(pattern.size()));
    double length = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        record->setDashLengthAt(static_cast<int>(i), pattern[i]);
        // Gaps are negative and dots zero, so absolute values are summed: {0.5, -0.25, 0} gives a
        // pattern length of 0.75.
        length += std::fabs(pattern[i]);
    }
    record->setPatternLength(length);
    AcDbObjectId id;
    if (table->add(id, record) == Acad::eOk) {
        record->close();
    } else {
        // On a refused add the record is deleted here instead of closed, and the id is reset to
        // null for the caller.
        delete record;
        id = AcDbObjectId();
    }
    table->close();
    return id;
}

AcDbObjectId DoublingBlocks(AcDbDatabase* db, int depth) {
    AcDbObjectId below = arxsim::AddBlock(db, L"N0");
    arxsim::AddToBlock(below, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    // Depth 3 builds N0 (one line), N1 (two references to N0) and N2 (two to N1), four lines in
    // all; a depth of 1 or less returns N0 alone.
    for (int i = 1; i < depth; ++i) {
        AcDbObjectId block = arxsim::AddBlock(db, (L"N" + std::to_wstring(i)).c_str());
        arxsim::AddToBlock(block, new AcDbBlockReference(AcGePoint3d(0, 0, 0), below));
        arxsim::AddToBlock(block, new AcDbBlockReference(AcGePoint3d(0.5, 0, 0), below));
        below = block;
    }
    return below;
}
