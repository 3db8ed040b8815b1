#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <cmath>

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
    return arxsim::InsertBlock(db, block, at, scale);
}

AcDbExtents ExtentsOf(AcDbObjectId entity) {
    AcDbEntity* e = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(e, entity, AcDb::kForRead), Acad::eOk);
    AcDbExtents ext;
    if (e) {
        EXPECT_EQ(e->getGeomExtents(ext), Acad::eOk);
        e->close();
    }
    return ext;
}

AcDbObjectId AddLinetype(AcDbDatabase* db, const std::wstring& name, const std::vector<double>& pattern) {
    AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(db->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbLinetypeTableRecord();
    record->setName(name.c_str());
    record->setNumDashes(static_cast<int>(pattern.size()));
    double length = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        record->setDashLengthAt(static_cast<int>(i), pattern[i]);
        length += std::fabs(pattern[i]);
    }
    record->setPatternLength(length);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    table->close();
    return id;
}
