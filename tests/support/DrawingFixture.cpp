/*
 * Builds block references and measures entities for drawing tests, reporting failures through
 * gtest expectations.
 */
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include "arx/dbsymtb.h"
#include "arx/drawingsim.h"

AcDbObjectId BlockReferenceAt(AcDbDatabase* db, const wchar_t* blockName, const AcGePoint3d& at, double scale) {
    AcDbBlockTable* table = nullptr;
    db->getBlockTable(table);
    AcDbObjectId block;
    bool has = table->getAt(blockName, block) == Acad::eOk;
    table->close();
    if (!has) {
        block = arxsim::AddBlock(db, blockName);
        arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
        arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 5, 0)));
    }
    // An existing block with that name is reused as it is, whatever it holds.
    return arxsim::InsertBlock(db, block, at, scale);
}

AcDbExtents ExtentsOf(AcDbObjectId entity) {
    AcDbEntity* e = nullptr;
    // EXPECT rather than ASSERT lets the function go on after a failed open and return empty
    // extents.
    EXPECT_EQ(acdbOpenAcDbEntity(e, entity, AcDb::kForRead), Acad::eOk);
    AcDbExtents ext;
    if (e) {
        EXPECT_EQ(e->getGeomExtents(ext), Acad::eOk);
        e->close();
    }
    return ext;
}
