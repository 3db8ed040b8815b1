// Block references in rows and columns, and the extents of deeply nested
// references: measured, picked, selected and moved as every copy (an array
// of a billion copies from its grid, never copy by copy); each definition
// measured once while the drawing stands still.
#include "DrawingFixture.h"
#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arx/session.h"
#include "dxf/dxf.h"
#include "arxinner/symtab.h"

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

// The most copies a file can give: 32767 x 32767, a billion copies of a line
// from (0,0) to (1,1), ten apart; beside it a turned array (30 degrees) of
// the same size. Measured, zoomed to, picked, selected, saved and opened again
// from the grid alone.
TEST_F(BlockArrayTest, AnArrayOfABillionCopiesIsMeasuredPickedAndSavedFromItsGrid) {
    const std::string file =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n70\n32767\n71\n32767\n44\n10\n45\n10\n"
        "0\nINSERT\n8\n0\n2\nB\n10\n-1000000\n20\n0\n50\n30\n70\n32767\n71\n32767\n44\n10\n45\n10\n"
        "0\nENDSEC\n0\nEOF\n";
    TempFolder folder;
    folder.WriteBytes("array.dxf", file);
    AcApDocument* doc = arxsim::OpenDocument(folder.Path(L"array.dxf"));
    ASSERT_NE(doc, nullptr) << dxf::LastReadError();
    AcDbDatabase* db = doc->database();
    AcDbObjectIdArray ids = arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId()));
    ASSERT_EQ(ids.length(), 2);
    const AcDbObjectId straight = ids[0], turned = ids[1];
    const double far = 32766 * 10.0;  // the last copy's move along each axis
    ExpectBox(ExtentsOf(straight), 0, 0, far + 1, far + 1);
    // Turned: columns run along (cos 30, sin 30), rows along (-sin 30, cos 30).
    const double c = std::cos(PI / 6), s = std::sin(PI / 6);
    auto turnedAt = [&](double x, double y) { return AcGePoint3d(-1000000 + x * c - y * s, x * s + y * c, 0); };
    // The line (0,0)-(1,1) turned runs from its start up to x c - s, y s + c.
    ExpectBox(ExtentsOf(turned), turnedAt(0, far).x, 0, turnedAt(far + 1, 1).x, turnedAt(far + 1, far + 1).y);

    ASSERT_EQ(acedCommandS(RTSTR, L"_.ZOOM", RTSTR, L"E", RTNONE), RTNORM);
    ExpectBox(AcDbExtents(db->extmin(), db->extmax()), turnedAt(0, far).x, 0, far + 1, turnedAt(far + 1, far + 1).y);

    // Picks near single copies, in a close view: on a copy, between copies.
    arxsim::SetView(db, {AcGePoint2d(0, 0), 50});
    EXPECT_EQ(arxsim::EntityAt(AcGePoint3d(far + 0.5, far + 0.5, 0)), straight);
    EXPECT_EQ(arxsim::EntityAt(AcGePoint3d(12345 * 10 + 0.5, 20000 * 10 + 0.5, 0)), straight);
    EXPECT_TRUE(arxsim::EntityAt(AcGePoint3d(12345 * 10 + 5, 20000 * 10 + 5, 0)).isNull());
    EXPECT_EQ(arxsim::EntityAt(turnedAt(20000 * 10 + 0.5, 12345 * 10 + 0.5)), turned);
    EXPECT_TRUE(arxsim::EntityAt(turnedAt(20000 * 10 + 5, 12345 * 10 + 5)).isNull());

    // A window round every copy takes the array, one round part of it does
    // not; a crossing window over a part of it does.
    EXPECT_EQ(Window(-1, -1, far + 2, far + 2), std::vector<AcDbObjectId>{straight});
    EXPECT_TRUE(Window(-1, -1, far / 2, far + 2).empty());
    double a[3] = {100.2, 100.2, 0}, b[3] = {200000, 150000, 0};
    ads_name ss;
    ASSERT_EQ(acedSSGet(L"C", a, b, nullptr, ss), RTNORM);
    EXPECT_EQ(arxsim::SelectionSetIds(ss), std::vector<AcDbObjectId>{straight});
    acedSSFree(ss);

    // Saved and opened again: the same arrays, the same extents.
    ASSERT_EQ(db->saveAs(folder.Path(L"again.dxf").c_str()), Acad::eOk);
    auto* again = new AcDbDatabase(false, true);
    ASSERT_EQ(again->readDwgFile(folder.Path(L"again.dxf").c_str()), Acad::eOk) << dxf::LastReadError();
    ExpectBox(AcDbExtents(again->extmin(), again->extmax()), turnedAt(0, far).x, 0, far + 1,
              turnedAt(far + 1, far + 1).y);
    delete again;
    arxsim::CloseDocument(doc);
}

}  // namespace
