// Frame geometry from BlockLocation.ini: frame points, table insertion
// points, the defaults written for a missing section, the frame pick, and
// the shipped file for the three frames.
#include <algorithm>
#include <cwchar>
#include <string>

#include "DrawingFixture.h"
#include "FrameGeometry.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arx/session.h"

namespace {

class FrameGeometryTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    AcDbObjectId Frame(const wchar_t* name, double x, double y, double scale = 1.0) {
        return BlockReferenceAt(m_db, name, AcGePoint3d(x, y, 0), scale);
    }
    void WriteIni(const std::string& text) { PluginFolder().WriteBytes("BlockLocation.ini", text); }
    std::string ReadIni() const { return PluginFolder().ReadBytes("BlockLocation.ini"); }
    std::vector<AcGePoint3d> Points(const AcGePoint3dArray& a) {
        std::vector<AcGePoint3d> out;
        for (int i = 0; i < a.length(); ++i) out.push_back(a[i]);
        return out;
    }
    std::vector<AcGePoint3d> FramePoints(AcDbObjectId frame, AcGeScale3d* scale = nullptr) {
        AcGeScale3d local;
        AcGePoint3dArray points;
        GetFramePoints(frame, scale ? scale : &local, points);
        return Points(points);
    }
    std::vector<AcGePoint3d> TablePoints(AcDbObjectId frame) {
        AcGeScale3d scale;
        AcGePoint3dArray points;
        GetTableInsertPoints(frame, &scale, points);
        return Points(points);
    }
    AcDbDatabase* m_db = nullptr;
};

using Pts = std::vector<AcGePoint3d>;

TEST_F(FrameGeometryTest, FramePointsOfAScaledReference) {
    WriteIni("[FRAMEX]\r\nLEFT=10\r\nRIGHT=287\r\nTOP=200\r\nBOTTOM=10\r\n");
    AcDbObjectId frame = Frame(L"FrameX", 100, 50, 2);
    AcGeScale3d scale(9, 9, 9);
    EXPECT_EQ(FramePoints(frame, &scale),
              (Pts{{100, 50, 0}, {80, 30, 0}, {674, 450, 0}, {80, 450, 0}, {674, 30, 0}}));
    EXPECT_EQ(scale, AcGeScale3d(2));

    // Only the x factor counts; the scale result carries all three.
    AcDbBlockReference* ref = nullptr;
    ASSERT_EQ(acdbOpenObject(ref, frame, AcDb::kForWrite), Acad::eOk);
    ref->setScaleFactors(AcGeScale3d(2, 3, 4));
    ref->close();
    EXPECT_EQ(FramePoints(frame, &scale),
              (Pts{{100, 50, 0}, {80, 30, 0}, {674, 450, 0}, {80, 450, 0}, {674, 30, 0}}));
    EXPECT_EQ(scale, AcGeScale3d(2, 3, 4));
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(FrameGeometryTest, MissingBorderKeysAreWrittenWithTheDefaults) {
    WriteIni("[OTHER]\r\nLEFT=1\r\n");
    AcDbObjectId frame = Frame(L"Ravo-V3", 10, 20);
    EXPECT_EQ(FramePoints(frame), (Pts{{10, 20, 0}, {10, 20, 0}, {15, 25, 0}, {10, 25, 0}, {15, 20, 0}}));
    EXPECT_EQ(ReadIni(),
              "[OTHER]\r\nLEFT=1\r\n[RAVO-V3]\r\nLEFT=0.000000\r\nRIGHT=5.000000\r\nTOP=5.000000\r\n"
              "BOTTOM=0.000000\r\n");

    // A section with LEFT alone reads the others as 0 and writes nothing.
    WriteIni("[RAVO-V3]\r\nLEFT=7\r\n");
    EXPECT_EQ(FramePoints(frame), (Pts{{10, 20, 0}, {3, 20, 0}, {10, 20, 0}, {3, 20, 0}, {10, 20, 0}}));
    EXPECT_EQ(ReadIni(), "[RAVO-V3]\r\nLEFT=7\r\n");
}

TEST_F(FrameGeometryTest, BlockNamesOfEitherCaseShareTheirSection) {
    WriteIni("[RAVO-V3]\r\nLEFT=1\r\nRIGHT=2\r\nTOP=3\r\nBOTTOM=4\r\n");
    Pts upper = FramePoints(Frame(L"RAVO-V3", 0, 0));
    arxsim::NewDocument();  // a drawing of its own, where the block is spelt differently
    m_db = acdbHostApplicationServices()->workingDatabase();
    EXPECT_EQ(FramePoints(Frame(L"Ravo-V3", 0, 0)), upper);
    EXPECT_EQ(upper[1], AcGePoint3d(-1, -4, 0));
}

TEST_F(FrameGeometryTest, TablePointsFromTheOffsets) {
    WriteIni("[T]\r\nLEFT=10\r\nRIGHT=90\r\nTOP=50\r\nBOTTOM=10\r\n");
    AcDbObjectId frame = Frame(L"T", 100, 100);
    // Missing table keys: the four are written, every table at its corner.
    EXPECT_EQ(TablePoints(frame), (Pts{{90, 90, 0}, {190, 90, 0}, {190, 90, 0}, {190, 90, 0}}));
    EXPECT_EQ(ReadIni(),
              "[T]\r\nLEFT=10\r\nRIGHT=90\r\nTOP=50\r\nBOTTOM=10\r\nProcIns=0.00;0.00\r\nDetailIns=0.00;0.00\r\n"
              "HoleIns=0.00;0.00\r\nWeldIns=0.00;0.00\r\n");

    // Offsets from LB (process) and RB (the others), scaled by the x factor.
    WriteIni("[T]\r\nLEFT=10\r\nRIGHT=90\r\nTOP=50\r\nBOTTOM=10\r\nProcIns=5;6\r\nDetailIns=-150;20\r\n");
    AcDbObjectId twice = Frame(L"T", 100, 100, 2);
    AcGeScale3d scale;
    AcGePoint3dArray points;
    points.append(AcGePoint3d(1, 1, 1));  // kept: results are appended
    GetTableInsertPoints(twice, &scale, points);
    EXPECT_EQ(Points(points), (Pts{{1, 1, 1}, {90, 92, 0}, {-20, 120, 0}, {280, 80, 0}, {280, 80, 0}}));
    EXPECT_EQ(scale, AcGeScale3d(2));

    // The fixed layout reads no offsets from the file.
    std::string before = ReadIni();
    AcGePoint3dArray fixed;
    GetTableInsertPointsFixed(twice, &scale, fixed);
    EXPECT_EQ(Points(fixed), (Pts{{90, 90, 0}, {50, 80, 0}, {270, 180, 0}, {190, 180, 0}}));
    EXPECT_EQ(ReadIni(), before);
}

TEST(FrameOffsets, ParseOffsetPoint) {
    struct Case {
        const wchar_t* text;
        double dx, dy;
    };
    const Case cases[] = {
        {L"5", 5, 0},        {L"12.5;-3", 12.5, -3}, {L";3", 0, 0},     {L" 7 ; 8", 7, 8},
        {L"abc;4", 0, 4},    {L"1;2;3", 1, 2},       {L"", 0, 0},       {L"0.00;0.00", 0, 0},
        {L"-15.00;71", -15, 71},
    };
    for (const Case& c : cases) {
        AcGePoint3d p = ParseOffsetPoint(AcGePoint3d(1, 2, 3), c.text, 2);
        EXPECT_EQ(p, AcGePoint3d(1 + 2 * c.dx, 2 + 2 * c.dy, 3)) << win::ToUtf8(c.text);
    }
}

TEST_F(FrameGeometryTest, AFrameThatDoesNotOpenSaysSoOnceAndChangesNothing) {
    std::string shipped = ReadIni();
    AcDbObjectId frame = Frame(L"VOVI-A4L", 0, 0);
    AcDbObjectId line = arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, frame, AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    for (AcDbObjectId id : {frame, line}) {
        size_t before = CountOf(Transcript(), "\n选择的物体不是块!!!");
        AcGeScale3d scale(7);
        AcGePoint3dArray points;
        GetTableInsertPoints(id, &scale, points);
        EXPECT_EQ(CountOf(Transcript(), "\n选择的物体不是块!!!"), before + 1);
        EXPECT_TRUE(points.isEmpty());
        EXPECT_EQ(scale, AcGeScale3d(7));
        // The frame points alone fail silently.
        GetFramePoints(id, &scale, points);
        EXPECT_TRUE(points.isEmpty());
        EXPECT_EQ(CountOf(Transcript(), "\n选择的物体不是块!!!"), before + 1);
    }
    EXPECT_EQ(ReadIni(), shipped);
}

// The points hold only for a frame standing as drawn: a reference turned,
// mirrored or scaled unevenly is named as a problem, so that no command
// places, reads or measures by points that miss its border and title block.
TEST_F(FrameGeometryTest, AFrameNotStandingAsDrawnIsAProblem) {
    const double pi = 3.14159265358979323846;
    const struct {
        const char* name;
        double rotation;
        AcGeScale3d scale;
        AcGeVector3d normal;
        bool upright;
    } cases[] = {
        {"as inserted", 0, AcGeScale3d(2), AcGeVector3d::kZAxis, true},
        {"a full turn", 2 * pi, AcGeScale3d(2), AcGeVector3d::kZAxis, true},
        {"z scaled apart", 0, AcGeScale3d(2, 2, 1), AcGeVector3d::kZAxis, true},
        {"a quarter turn", pi / 2, AcGeScale3d(2), AcGeVector3d::kZAxis, false},
        {"half a degree", pi / 360, AcGeScale3d(2), AcGeVector3d::kZAxis, false},
        {"a half turn", pi, AcGeScale3d(2), AcGeVector3d::kZAxis, false},
        {"mirrored in x", 0, AcGeScale3d(-2, 2, 2), AcGeVector3d::kZAxis, false},
        {"mirrored in y", 0, AcGeScale3d(2, -2, 2), AcGeVector3d::kZAxis, false},
        {"both negative", 0, AcGeScale3d(-2, -2, 2), AcGeVector3d::kZAxis, false},
        {"y scaled apart", 0, AcGeScale3d(2, 3, 2), AcGeVector3d::kZAxis, false},
        {"seen from below", 0, AcGeScale3d(2), AcGeVector3d(0, 0, -1), false},
        {"tilted", 0, AcGeScale3d(2), AcGeVector3d(0, 1, 1).normal(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId id = InsertFrame(L"VOVI-A4L", AcGePoint3d(100, 200, 0), 2, {{L"DRAW'NO.", L"P-7"}});
        SetStance(id, c.rotation, c.scale, c.normal);
        PlacedFrame frame;
        ASSERT_TRUE(ReadPlacedFrame(id, frame));
        EXPECT_EQ(frame.upright, c.upright);
        EXPECT_EQ(frame.problem, c.upright ? CString() : CString(g_szFrameNotUpright));
        EXPECT_TRUE(frame.HasPoints());  // still read: the quick print names the frame by them
    }
    // A bad border setting is named first: it is what the user must mend.
    CIni(PluginFolder().Path(L"BlockLocation.ini").c_str()).WriteValue(L"VOVI-A4L", L"LEFT", L"0");
    AcDbObjectId id = InsertFrame(L"VOVI-A4L", AcGePoint3d(100, 200, 0), 2);
    SetStance(id, pi / 2, AcGeScale3d(2), AcGeVector3d::kZAxis);
    EXPECT_NE(Placed(id).problem.Find(L"[VOVI-A4L] 的 LEFT 设置无效"), -1);
}

// A placed frame is read at once: the points GetFramePoints and
// GetTableInsertPoints give, its block and style, and its title block. A
// reference that does not open reads empty, says nothing and writes nothing.
TEST_F(FrameGeometryTest, APlacedFrameHoldsItsPointsStyleAndTitleBlock) {
    AcDbObjectId id = InsertFrame(L"VOVI-A4P", AcGePoint3d(100, 200, 0), 2, {{L"DRAW'NO.", L"P-7"}});
    PlacedFrame frame;
    ASSERT_TRUE(ReadPlacedFrame(id, frame));
    AcGeScale3d scale;
    AcGePoint3dArray points, tables;
    GetFramePoints(id, &scale, points);
    GetTableInsertPoints(id, &scale, tables);
    EXPECT_EQ(Points(frame.points), Points(points));
    EXPECT_EQ(Points(frame.tablePoints), Points(tables));
    EXPECT_EQ(frame.scale, AcGeScale3d(2));
    EXPECT_EQ(frame.blockName, L"VOVI-A4P");
    ASSERT_NE(frame.block, nullptr);
    EXPECT_EQ(CString(frame.block->style), L"A4P");
    CString drawingNo;
    EXPECT_TRUE(frame.attributes.Lookup(L"DRAW'NO.", drawingNo));
    EXPECT_EQ(drawingNo, L"P-7");
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);

    PlacedFrame other;
    ASSERT_TRUE(ReadPlacedFrame(Frame(L"vovi-a4l", 0, 0), other));
    EXPECT_EQ(other.block, FindFrameBlock(L"VOVI-A4L"));
    ASSERT_TRUE(ReadPlacedFrame(Frame(L"ProcStatistics", 0, 0), other));
    EXPECT_EQ(other.block, nullptr);

    std::string before = ReadIni();
    size_t said = CountOf(Transcript(), "\n选择的物体不是块!!!");
    AcDbObjectId line = arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    EXPECT_FALSE(ReadPlacedFrame(line, frame));  // the same value read again: nothing of the frame stays
    EXPECT_FALSE(frame.HasPoints());
    EXPECT_TRUE(frame.tablePoints.isEmpty());
    EXPECT_TRUE(frame.attributes.IsEmpty());
    EXPECT_EQ(frame.block, nullptr);
    EXPECT_EQ(CountOf(Transcript(), "\n选择的物体不是块!!!"), said);
    EXPECT_EQ(ReadIni(), before);
}

TEST_F(FrameGeometryTest, PickFrame) {
    AcDbObjectId lower = Frame(L"vovi-a4l", 0, 0);  // its lines start with (0,0)-(10,0)
    AcDbObjectId other = Frame(L"OTHER", 0, 50);
    AcDbObjectId circle =
        arxsim::AddToModelSpace(m_db, new AcDbCircle(AcGePoint3d(100, 0, 0), AcGeVector3d::kZAxis, 5));
    AcDbObjectId picked;
    Script(L"pick 5,0");
    EXPECT_TRUE(PickFrame(&picked));
    EXPECT_EQ(picked, lower);
    EXPECT_EQ(CountOf(Transcript(), "\n请选择图框:"), 1u);

    Script(L"pick 5,50");
    EXPECT_FALSE(PickFrame(&picked));
    EXPECT_EQ(picked, other);
    EXPECT_EQ(Transcript().find("选择的物体不是块"), std::string::npos);  // the caller decides

    Script(L"pick 105,0");
    EXPECT_FALSE(PickFrame(&picked));
    EXPECT_EQ(picked, circle);
    EXPECT_EQ(CountOf(Transcript(), "\n选择的物体不是块!!!"), 1u);

    Script(L"cancel");
    EXPECT_FALSE(PickFrame(&picked));
    EXPECT_EQ(picked, circle);  // not set
    EXPECT_EQ(CountOf(Transcript(), "\n未选择物体!!!"), 1u);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

// The shipped frames and BlockLocation.ini. A frame inserted around a window
// of its paper's proportions, at the scale rule's max(width / 297, height /
// 210), fills that window; its border is the drawing's. Each of its four
// tables, drawn with the shipped Config.ini at 12 rows (the process table
// without times at 8, the least room there is), lies inside it, and no two
// tables overlap each other or the title block.
TEST_F(FrameGeometryTest, ShippedFramesFillTheirWindowAndHoldEveryTable) {
    struct Sheet {
        const wchar_t* name;
        double width, height;  // the paper, mm
    };
    const Sheet sheets[] = {{L"RAVO-V3", 420, 297}, {L"VOVI-A4L", 297, 210}, {L"VOVI-A4P", 210, 297}};
    const TableKind hole{L"CMDHOLE", L"QEV_HOLE", L"RB", L"创建统计孔径图块失败!", kTableHole};
    struct Table {
        const TableKind& kind;
        int rows;
    };
    const Table tables[] = {{kProcTable, 12}, {kDetailTable, 12}, {hole, 12}, {kWeldTable, 12}, {kProcNoTimeTable, 8}};
    const std::string shipped = ReadIni();
    for (double paperScale : {1.0, 2.5}) {
        for (const Sheet& sheet : sheets) {
            SCOPED_TRACE(win::ToUtf8(sheet.name) + " at " + std::to_string(paperScale));
            // A fresh drawing per frame: the row blocks are the shipped ones.
            AcApDocument* doc = arxsim::NewDocument();
            const double w = sheet.width * paperScale, h = sheet.height * paperScale;
            const double s = std::max(w / 297, h / 210);
            const AcGePoint3d centre(1000, -300, 0);
            AcDbObjectId frame = InsertFrame(sheet.name, centre, s);
            AcDbExtents drawn;
            {
                AcDbBlockReference* ref = nullptr;
                ASSERT_EQ(acdbOpenObject(ref, frame, AcDb::kForRead), Acad::eOk);
                ASSERT_EQ(ref->getGeomExtents(drawn), Acad::eOk);
                ref->close();
            }
            EXPECT_NEAR(drawn.minPoint().x, centre.x - w / 2, 1e-6);
            EXPECT_NEAR(drawn.maxPoint().x, centre.x + w / 2, 1e-6);
            EXPECT_NEAR(drawn.minPoint().y, centre.y - h / 2, 1e-6);
            EXPECT_NEAR(drawn.maxPoint().y, centre.y + h / 2, 1e-6);
            const PlacedFrame placed = Placed(frame);
            ASSERT_TRUE(placed.HasPoints());
            EXPECT_TRUE(placed.problem.IsEmpty());
            EXPECT_NEAR(placed.points[kFrameLB].x, drawn.minPoint().x, 1e-4);
            EXPECT_NEAR(placed.points[kFrameLB].y, drawn.minPoint().y, 1e-4);
            EXPECT_NEAR(placed.points[kFrameRT].x, drawn.maxPoint().x, 1e-4);
            EXPECT_NEAR(placed.points[kFrameRT].y, drawn.maxPoint().y, 1e-4);

            // The title block: where its labels and values stand.
            AcDbExtents titleBlock;
            {
                AcDbBlockReference* ref = nullptr;
                ASSERT_EQ(acdbOpenObject(ref, frame, AcDb::kForRead), Acad::eOk);
                const AcGeMatrix3d toWorld = ref->blockTransform();
                AcDbBlockTableRecord* block = nullptr;
                ASSERT_EQ(acdbOpenObject(block, ref->blockTableRecord(), AcDb::kForRead), Acad::eOk);
                ref->close();
                AcDbBlockTableRecordIterator* it = nullptr;
                block->newIterator(it);
                for (; !it->done(); it->step()) {
                    AcDbEntity* entity = nullptr;
                    if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
                    AcDbExtents e;
                    if (AcDbText::cast(entity) && entity->getGeomExtents(e) == Acad::eOk) {
                        titleBlock.addPoint(toWorld * e.minPoint());
                        titleBlock.addPoint(toWorld * e.maxPoint());
                    }
                    entity->close();
                }
                delete it;
                block->close();
            }
            ASSERT_FALSE(titleBlock.isEmpty());

            std::vector<AcDbExtents> boxes;
            for (const Table& t : tables) {
                ASSERT_TRUE(DrawTable(frame, t.kind, NumberedRows(t.rows, 6))) << win::ToUtf8(t.kind.section);
                AcDbExtents box;
                for (AcDbObjectId id : TableRefs(t.kind.block)) {
                    AcDbBlockReference* ref = nullptr;
                    ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForRead), Acad::eOk);
                    AcDbExtents e;
                    ASSERT_EQ(ref->getGeomExtents(e), Acad::eOk);
                    ref->close();
                    box.addExt(e);
                }
                EXPECT_TRUE(box.minPoint().x >= drawn.minPoint().x && box.minPoint().y >= drawn.minPoint().y &&
                            box.maxPoint().x <= drawn.maxPoint().x && box.maxPoint().y <= drawn.maxPoint().y)
                    << win::ToUtf8(t.kind.section);
                const auto overlaps = [](const AcDbExtents& a, const AcDbExtents& b) {
                    return a.minPoint().x < b.maxPoint().x && b.minPoint().x < a.maxPoint().x &&
                           a.minPoint().y < b.maxPoint().y && b.minPoint().y < a.maxPoint().y;
                };
                EXPECT_FALSE(overlaps(box, titleBlock)) << win::ToUtf8(t.kind.section);
                // The two process tables share their point; a frame holds one of them.
                const size_t others = &t == &tables[4] ? 1 : 0;
                for (size_t i = others; i < boxes.size(); ++i)
                    EXPECT_FALSE(overlaps(box, boxes[i])) << win::ToUtf8(t.kind.section) << " and table " << i;
                boxes.push_back(box);
            }
            arxsim::CloseDocument(doc);
        }
    }
    EXPECT_EQ(ReadIni(), shipped);  // every section and key was there
}

}  // namespace
