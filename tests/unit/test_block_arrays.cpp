// Block references in rows and columns, and the extents of deeply nested
// references: measured, picked, selected and moved as every copy; each
// definition measured once while the drawing stands still.
#include "DrawingFixture.h"
#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arx/session.h"

namespace {

class BlockArrayTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        arxsim::SetView(m_db, {AcGePoint2d(50, 50), 200});
        arxsim::SetWindowViewRule(false);
    }
    // A 2 x 2 square about the block's origin.
    AcDbObjectId Square() {
        AcDbObjectId block = arxsim::AddBlock(m_db, L"SQUARE");
        auto* square = new AcDbPolyline();
        const double pts[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (unsigned i = 0; i < 4; ++i) square->addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        square->setClosed(true);
        arxsim::AddToBlock(block, square);
        return block;
    }
    std::vector<AcDbObjectId> Window(double x0, double y0, double x1, double y1) {
        double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
        ads_name ss;
        if (acedSSGet(L"W", a, b, nullptr, ss) != RTNORM) return {};
        std::vector<AcDbObjectId> ids = arxsim::SelectionSetIds(ss);
        acedSSFree(ss);
        return ids;
    }
    static void ExpectBox(const AcDbExtents& e, double x0, double y0, double x1, double y1) {
        EXPECT_NEAR(e.minPoint().x, x0, 1e-9);
        EXPECT_NEAR(e.minPoint().y, y0, 1e-9);
        EXPECT_NEAR(e.maxPoint().x, x1, 1e-9);
        EXPECT_NEAR(e.maxPoint().y, y1, 1e-9);
    }
    AcDbDatabase* m_db = nullptr;
};

TEST_F(BlockArrayTest, ArrayIsMeasuredPickedSelectedAndMovedAsEveryCopy) {
    AcDbObjectId block = Square();
    // Four columns 15 apart, two rows 12 apart, at half scale: the spacing is not scaled.
    auto* array = new AcDbMInsertBlock(AcGePoint3d(10, 20, 0), block, 4, 2, 15, 12);
    array->setScaleFactors(AcGeScale3d(0.5, 0.5, 1));
    AcDbObjectId id = arxsim::AddToModelSpace(m_db, array);
    ExpectBox(ExtentsOf(id), 9.5, 19.5, 55.5, 32.5);
    // A pick on the last copy finds the reference; one between copies nothing.
    EXPECT_EQ(arxsim::EntityAt(AcGePoint3d(55.5, 32, 0)), id);
    EXPECT_TRUE(arxsim::EntityAt(AcGePoint3d(17.5, 26, 0)).isNull());
    // A window takes it only round every copy.
    EXPECT_EQ(Window(9, 19, 56, 33), std::vector<AcDbObjectId>{id});
    EXPECT_TRUE(Window(9, 19, 41, 33).empty());

    // Turned a quarter about its place and scaled by 2: the columns run up, twice as far apart.
    AcDbMInsertBlock* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(open->transformBy(AcGeMatrix3d::scaling(2, AcGePoint3d(10, 20, 0)) *
                                AcGeMatrix3d::rotation(PI / 2, AcGeVector3d::kZAxis, AcGePoint3d(10, 20, 0))),
              Acad::eOk);
    EXPECT_NEAR(open->columnSpacing(), 30, 1e-9);
    EXPECT_NEAR(open->rowSpacing(), 24, 1e-9);
    EXPECT_EQ(open->columns(), 4);
    EXPECT_EQ(open->rows(), 2);
    EXPECT_EQ(open->setRows(0), Acad::eInvalidInput);
    open->close();
    ExpectBox(ExtentsOf(id), 10 - 24 - 1, 19, 11, 20 + 90 + 1);

    // A plain reference of the same block stays one copy.
    AcDbObjectId plain = arxsim::InsertBlock(m_db, block, AcGePoint3d(100, 100, 0));
    ExpectBox(ExtentsOf(plain), 99, 99, 101, 101);
}

TEST_F(BlockArrayTest, NestedDefinitionsAreMeasuredOnceWhileTheDrawingStandsStill) {
    // L0 is one line; each Lk inserts L(k-1) ten times in a row, along X for
    // odd k and along Y for even k: L6 shows a million lines.
    AcDbObjectId lowest = arxsim::AddBlock(m_db, L"L0");
    AcDbObjectId line = arxsim::AddToBlock(lowest, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    AcDbObjectId below = lowest;
    double size[2] = {1, 1};
    for (int k = 1; k <= 6; ++k) {
        AcDbObjectId block = arxsim::AddBlock(m_db, L"L" + std::to_wstring(k));
        int axis = k % 2 ? 0 : 1;
        double step = size[axis] * 1.5;
        for (int i = 0; i < 10; ++i) {
            AcGePoint3d at(axis == 0 ? i * step : 0, axis == 1 ? i * step : 0, 0);
            arxsim::AddToBlock(block, new AcDbBlockReference(at, below));
        }
        size[axis] += 9 * step;
        below = block;
    }
    std::vector<AcDbObjectId> refs;
    for (int i = 0; i < 20; ++i) refs.push_back(arxsim::InsertBlock(m_db, below, AcGePoint3d(i * 1000, 0, 0)));
    const unsigned long long before = arxsim::DefinitionExtentsWorkedOut(m_db);
    for (int i = 0; i < 20; ++i) ExpectBox(ExtentsOf(refs[i]), i * 1000, 0, i * 1000 + size[0], size[1]);
    ExpectBox(AcDbExtents(m_db->extmin(), m_db->extmax()), 0, 0, 19000 + size[0], size[1]);
    EXPECT_EQ(arxsim::DefinitionExtentsWorkedOut(m_db) - before, 7u);

    // A longer line in the lowest definition shows in every reference.
    AcDbLine* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, line, AcDb::kForWrite), Acad::eOk);
    open->setEndPoint(AcGePoint3d(1, 3, 0));
    open->close();
    ExpectBox(ExtentsOf(refs[0]), 0, 0, size[0], size[1] + 2);
}

}  // namespace
