// Points, 3D faces, solids and traces: extents, transforms, type filters and
// their way through a drawing file.
#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "dxf/dxf.h"
#include "arxinner/symtab.h"

namespace {

class FaceKindsTest : public RunTest {
protected:
    // Each test starts from a new document, so model space holds only what the test adds; m_db is
    // read after that call so it names the new working database.
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    AcDbDatabase* m_db = nullptr;
};

// A failed extents call is recorded as a test failure, but the helper still returns, handing back
// whatever the unfilled extents hold.
AcDbExtents Extents(AcDbEntity* e) {
    AcDbExtents ext;
    EXPECT_EQ(e->getGeomExtents(ext), Acad::eOk);
    return ext;
}

}  // namespace

TEST_F(FaceKindsTest, ExtentsTransformsAndFileFormComeBack) {
    auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
    point->setThickness(4);
    auto* face = new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 1), AcGePoint3d(4, 3, 2), AcGePoint3d(0, 3, 1));
    // Hides the edge at index 2; the file read further down must give it back hidden.
    face->makeEdgeInvisibleAt(2);
    auto* solid = new AcDbSolid(AcGePoint3d(10, 0, 0), AcGePoint3d(14, 0, 0), AcGePoint3d(10, 2, 0), AcGePoint3d(14, 2, 0));
    auto* trace = new AcDbTrace(AcGePoint3d(0, 10, 0), AcGePoint3d(5, 10, 0), AcGePoint3d(0, 11, 0), AcGePoint3d(5, 11, 0));
    // A solid on a tilted plane: its corners are plane coordinates, its extents world ones.
    auto* tilted = new AcDbSolid();
    tilted->setNormal(AcGeVector3d(0, -1, 1));
    for (Adesk::UInt16 i = 0; i < 4; ++i)
        tilted->setPointAt(i, AcGePoint3d(20 + (i & 1) * 2, (i >> 1) * 2, (i >> 1) * 2));
    for (AcDbEntity* e : std::initializer_list<AcDbEntity*>{point, face, solid, trace, tilted}) arxsim::AddToModelSpace(m_db, e);

    arxsim::InternalAccess internal;
    // The point sits at z 3, and its thickness of 4 reaches to z 7.
    EXPECT_EQ(Extents(point).maxPoint(), AcGePoint3d(1, 2, 7));  // extruded along +Z
    EXPECT_EQ(Extents(face).maxPoint(), AcGePoint3d(4, 3, 2));
    EXPECT_EQ(Extents(solid).minPoint(), AcGePoint3d(10, 0, 0));
    EXPECT_EQ(Extents(trace).maxPoint(), AcGePoint3d(5, 11, 0));
    AcGePoint3d corner;
    ASSERT_EQ(tilted->getPointAt(3, corner), Acad::eOk);
    EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(22, 2, 2))) << corner.x << " " << corner.y << " " << corner.z;
    EXPECT_EQ(tilted->getPointAt(4, corner), Acad::eInvalidIndex);

    AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0));
    // The tilted solid is left out, so it keeps its place for the file comparison below.
    for (AcDbEntity* e : std::initializer_list<AcDbEntity*>{point, face, solid, trace}) {
        AcDbExtents before = Extents(e);
        ASSERT_EQ(e->transformBy(move), Acad::eOk);
        // Only the lower corner is checked: the face's (0, 0, 0) must land on (100, 0, 0).
        EXPECT_TRUE(Extents(e).minPoint().isEqualTo(before.minPoint() + AcGeVector3d(100, 0, 0)));
    }

    // The file gives every kind back, with its corners, edges and thickness.
    std::string text = dxf::WriteDrawing(m_db);
    auto* copy = new AcDbDatabase(false, true);
    ASSERT_EQ(dxf::ReadDrawing(copy, text), Acad::eOk) << dxf::LastReadError();
    std::vector<AcDbEntity*> read;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(copy->modelSpaceId())))
        read.push_back(arxsim::Peek<AcDbEntity>(id));
    // The entities come back in the order they were added, which lets each index below match
    // originals[k].
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(AcDbPoint::cast(read[0])->thickness(), 4);
    Adesk::Boolean visible = true;
    AcDbFace::cast(read[1])->isEdgeVisibleAt(2, visible);
    EXPECT_FALSE(visible);
    ASSERT_NE(AcDbTrace::cast(read[3]), nullptr);
    ASSERT_NE(AcDbSolid::cast(read[4]), nullptr);
    AcDbEntity* originals[] = {point, face, solid, trace, tilted};
    for (size_t k = 0; k < read.size(); ++k) {
        // The originals have already moved 100 in x, so the copies must carry the moved positions
        // too.
        EXPECT_TRUE(Extents(read[k]).minPoint().isEqualTo(Extents(originals[k]).minPoint())) << k;
        EXPECT_TRUE(Extents(read[k]).maxPoint().isEqualTo(Extents(originals[k]).maxPoint())) << k;
    }
    // The read pointers belong to the copy and are not used past this delete.
    delete copy;

    // Type filters name them as files do.
    resbuf* filter = acutBuildList(RTDXF0, L"3DFACE,SOLID", RTNONE);
    ads_name ss;
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, filter, ss), RTNORM);
    Adesk::Int32 length = 0;
    acedSSLength(ss, &length);
    EXPECT_EQ(length, 3);  // the face and both solids, not the trace
    acedSSFree(ss);
    acutRelRb(filter);
}
