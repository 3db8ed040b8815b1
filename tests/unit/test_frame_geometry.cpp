// Frame geometry from BlockLocation.ini: frame points, table insertion
// points, the defaults written for a missing section, the frame pick, and
// the shipped file for the three frames.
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

// The shipped file: each frame's border is the sheet around its base point,
// and every table (one column of a header and `Rows` rows, with the widths
// of Config.ini) stands inside it, growing the way the table grows.
TEST_F(FrameGeometryTest, ShippedFramesHoldEveryTable) {
    struct Sheet {
        const wchar_t* name;
        double width, height;
    };
    const Sheet sheets[] = {{L"RAVO-V3", 420, 297}, {L"VOVI-A4L", 297, 210}, {L"VOVI-A4P", 210, 297}};
    struct Table {
        const wchar_t* section;
        int point;          // index of the table points
        bool growsLeft;     // base corner RB: the table lies to the left of its point
    };
    const Table tables[] = {{L"DIAPROC", kTableProc, false},
                            {L"DIAPROCNOTIME", kTableProc, false},
                            {L"DIADETAILS", kTableDetail, true},
                            {L"CMDHOLE", kTableHole, true},
                            {L"DIAWELD", kTableWeld, true}};
    CIni config(GetModuleDir() + L"Config.ini");
    std::string shipped = ReadIni();
    for (double scale : {1.0, 2.5}) {
        for (const Sheet& sheet : sheets) {
            AcDbObjectId frame = Frame(sheet.name, 1000, -300, scale);
            Pts framePts = FramePoints(frame);
            ASSERT_EQ(framePts.size(), 5u);
            const AcGePoint3d lb = framePts[kFrameLB], rt = framePts[kFrameRT];
            EXPECT_NEAR(rt.x - lb.x, scale * sheet.width, 1e-9) << win::ToUtf8(sheet.name);
            EXPECT_NEAR(rt.y - lb.y, scale * sheet.height, 1e-9) << win::ToUtf8(sheet.name);
            EXPECT_NEAR((lb.x + rt.x) / 2, 1000, 1e-9);
            EXPECT_NEAR((lb.y + rt.y) / 2, -300, 1e-9);
            Pts tablePoints = TablePoints(frame);
            ASSERT_EQ(tablePoints.size(), 4u);
            AcDbExtents boxes[5];
            for (int t = 0; t < 5; ++t) {
                CStringArray widths;
                config.ReadList(tables[t].section, L"BlkWidth", &widths, L";");
                ASSERT_GT(widths.GetSize(), 0) << win::ToUtf8(tables[t].section);
                double width = 0;
                for (INT_PTR i = 0; i < widths.GetSize(); ++i) width += std::wcstol(widths[i], nullptr, 10);
                int rows = config.ReadInteger(tables[t].section, L"Rows", 7);
                double w = width * scale, h = (rows + 1) * 5 * scale;
                const AcGePoint3d& p = tablePoints[static_cast<size_t>(tables[t].point)];
                double x0 = tables[t].growsLeft ? p.x - w : p.x;
                boxes[t] = AcDbExtents(AcGePoint3d(x0, p.y, 0), AcGePoint3d(x0 + w, p.y + h, 0));
                EXPECT_TRUE(boxes[t].minPoint().x > lb.x && boxes[t].minPoint().y > lb.y &&
                            boxes[t].maxPoint().x < rt.x && boxes[t].maxPoint().y < rt.y)
                    << win::ToUtf8(sheet.name) << " " << win::ToUtf8(tables[t].section) << " at scale " << scale;
            }
            // A part drawing carries the process table and the hole table together.
            EXPECT_TRUE(boxes[0].maxPoint().x <= boxes[3].minPoint().x ||
                        boxes[0].maxPoint().y <= boxes[3].minPoint().y)
                << win::ToUtf8(sheet.name);
        }
    }
    EXPECT_EQ(ReadIni(), shipped);  // every section and key was there
}

}  // namespace
