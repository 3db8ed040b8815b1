// Hole-diameter statistics: circles grouped into holes and holes into
// diameters, the table stacked up from the frame's hole-table point, the
// letters at the holes, and what is left out.
#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "BlockAttributes.h"
#include "HoleStatistics.h"
#include "Ini.h"
#include "SharedTexts.h"
#include "SymbolTables.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arx/session.h"
#include "arxinner/symtab.h"

namespace {

struct Row {
    AcGePoint3d position;
    std::wstring layer;
    std::map<std::wstring, std::wstring> cells;
};
struct Letter {
    std::wstring text, layer;
    AcGePoint3d position;
    double height;
};

class HoleStatisticsTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    // A VOVI-A4L frame at the origin, scale s: its sheet is centred there.
    void Frame(double scale = 1) {
        AcDbObjectId block;
        EnsureBlockFromDwg(PluginFolder().Path(L"VOVI-A4L.dwg").c_str(), L"VOVI-A4L", &block);
        ASSERT_FALSE(block.isNull());
        AcDbObjectId ref;
        InsertBlockWithAttributes(&ref, AcGePoint3d(0, 0, 0), block, AcGeScale3d(scale), nullptr, L"0");
        m_scale = scale;
    }
    void Circle(double x, double y, double r) {
        arxsim::AddToModelSpace(m_db, new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, r));
    }
    // Picks the frame's left border and selects everything inside the sheet.
    void Run() {
        double w = 148.5 * m_scale, h = 105 * m_scale;
        std::ostringstream s;
        s << "command qev_StatisticsHole\npick " << -w << ",0\nselect-window " << -w + 1 << "," << -h + 1 << ","
          << w - 1 << "," << h - 1 << "\n";
        std::istringstream in(s.str());
        std::string error;
        ASSERT_TRUE(m_host.RunScript(in, "test", error)) << error;
    }
    std::vector<Row> Rows() {
        std::vector<Row> out;
        arxsim::InternalAccess internal;
        AcDbObjectId hole;
        GetSymbolId(AcDbBlockTableRecord::desc(), L"QEV_HOLE", hole);
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId()))) {
            auto* ref = arxsim::Peek<AcDbBlockReference>(id);
            if (!ref || ref->blockTableRecord() != hole) continue;
            Row row{ref->position(), ref->layer().GetString(), {}};
            for (AcDbObjectId a : arxsim::EntityAccess::AttributeIds(ref)) {
                auto* attribute = arxsim::Peek<AcDbAttribute>(a);
                row.cells[attribute->tag().GetString()] = attribute->textString().GetString();
            }
            out.push_back(row);
        }
        return out;
    }
    std::vector<Letter> Letters() {
        std::vector<Letter> out;
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId())))
            if (auto* text = arxsim::Peek<AcDbText>(id))
                out.push_back({text->textString().GetString(), text->layer().GetString(), text->position(), text->height()});
        return out;
    }
    AcDbDatabase* m_db = nullptr;
    double m_scale = 1;
};

TEST_F(HoleStatisticsTest, PlainHolesGetARowEachDiameterAndALetterEachCircle) {
    Frame();
    Circle(10, 10, 5);
    Circle(30, 10, 5);
    Circle(50, 10, 5.009);  // within the tolerance of the first: the same diameter
    Circle(70, 10, 3);
    Circle(0, -50, 5);  // a counterbore: two concentric circles, left out
    Circle(0.005, -50, 8);
    Run();

    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells, (std::map<std::wstring, std::wstring>{{L"KH", L"孔号"}, {L"SL", L"数量"}, {L"KJ", L"孔径"}}));
    EXPECT_EQ(rows[1].cells, (std::map<std::wstring, std::wstring>{{L"KH", L"a"}, {L"SL", L"1"}, {L"KJ", L"%%C6.00"}}));
    EXPECT_EQ(rows[2].cells, (std::map<std::wstring, std::wstring>{{L"KH", L"b"}, {L"SL", L"3"}, {L"KJ", L"%%C10.00"}}));
    for (const Row& r : rows) EXPECT_EQ(r.layer, L"MARK");
    EXPECT_DOUBLE_EQ(rows[1].position.y - rows[0].position.y, 5);
    EXPECT_DOUBLE_EQ(rows[2].position.y - rows[1].position.y, 5);

    std::vector<Letter> letters = Letters();
    ASSERT_EQ(letters.size(), 4u);
    std::map<std::wstring, int> count;
    for (const Letter& l : letters) {
        ++count[l.text];
        EXPECT_EQ(l.layer, L"MARK");
        EXPECT_DOUBLE_EQ(l.height, 2.5);
    }
    EXPECT_EQ(count, (std::map<std::wstring, int>{{L"a", 1}, {L"b", 3}}));
    auto a = std::find_if(letters.begin(), letters.end(), [](const Letter& l) { return l.text == L"a"; });
    EXPECT_NEAR(a->position.x, 70 + 3 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(a->position.y, 10 + 3 * std::sin(M_PI / 4), 1e-9);

    // The layer was made for the table, and the current layer is as before.
    AcDbObjectId mark;
    ASSERT_EQ(GetSymbolId(AcDbLayerTableRecord::desc(), L"MARK", mark), Acad::eOk);
    EXPECT_NE(Transcript().find("\n孔径统计功能完成!"), std::string::npos);
    resbuf clayer;
    acedGetVar(L"CLAYER", &clayer);
    EXPECT_STREQ(clayer.resval.rstring, L"0");
    acutDelString(clayer.resval.rstring);
}

TEST_F(HoleStatisticsTest, ScaleSetsPitchAndLetterHeight) {
    Frame(2);
    Circle(10, 10, 5);
    Run();
    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1].position.y - rows[0].position.y, 10);
    ASSERT_EQ(Letters().size(), 1u);
    EXPECT_DOUBLE_EQ(Letters()[0].height, 5);
}

TEST_F(HoleStatisticsTest, NothingToCountDrawsAndSaysNothing) {
    Frame();
    arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    Circle(0, -50, 5);
    Circle(0, -50, 8);  // only a counterbore
    size_t before = Transcript().size();
    Run();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Letters().empty());
    EXPECT_EQ(Transcript().find("孔径统计功能完成", before), std::string::npos);
}

TEST_F(HoleStatisticsTest, ATooShortSectionWritesTheLettersButNoTable) {
    CIni(PluginFolder().Path(L"Config.ini").c_str()).WriteValue(L"CMDHOLE", L"BlkTag", L"A;B");
    Frame();
    Circle(10, 10, 5);
    Run();
    EXPECT_NE(Transcript().find("\n创建统计孔径图块失败!"), std::string::npos);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Letters().size(), 1u);
}

// The table is drawn only where all of it lies inside the frame, and so are
// the letters: otherwise the command says why and draws nothing.
TEST_F(HoleStatisticsTest, ATableThatDoesNotFitItsFrameIsNotDrawn) {
    const struct {
        const char* what;
        int diameters;
        const wchar_t* key;    // of the frame's section in BlockLocation.ini
        const wchar_t* value;  // nullptr: as shipped
        const char* said;      // nullptr: drawn
    } cases[] = {
        {"the shipped frame holds twelve", 12, nullptr, nullptr, nullptr},
        {"more rows than the frame holds", 40, nullptr, nullptr, "行的孔径表超出图框,孔径表未插入!"},
        {"the table's point outside the frame", 1, L"HoleIns", L"-12.50;230", "行的孔径表超出图框,孔径表未插入!"},
        {"a border of no size", 1, L"TOP", L"0", "BlockLocation.ini [VOVI-A4L] 的 TOP 设置无效"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arxsim::NewDocument();  // each case in a drawing of its own
        m_db = acdbHostApplicationServices()->workingDatabase();
        CIni location(PluginFolder().Path(L"BlockLocation.ini").c_str());
        const CString shipped = c.key ? location.ReadValue(L"VOVI-A4L", c.key) : CString();
        if (c.key) location.WriteValue(L"VOVI-A4L", c.key, c.value);
        Frame();
        // inside the view, which a window selection keeps to
        for (int i = 0; i < c.diameters; ++i) Circle(10 + 6 * (i % 20), 10 + 8 * (i / 20), 1 + 0.05 * i);
        const size_t before = Transcript().size(), rows = Rows().size(), letters = Letters().size();
        Run();
        if (c.key) location.WriteValue(L"VOVI-A4L", c.key, shipped);
        const std::string said = Transcript().substr(before);
        if (!c.said) {
            EXPECT_EQ(Rows().size(), rows + c.diameters + 1) << said;
            EXPECT_EQ(Letters().size(), letters + c.diameters);
            EXPECT_NE(said.find("孔径统计功能完成!"), std::string::npos) << said;
            continue;
        }
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(Rows().size(), rows);
        EXPECT_EQ(Letters().size(), letters);
        EXPECT_EQ(said.find("孔径统计功能完成"), std::string::npos);
    }
}

// A frame turned since it was placed, and a table standing where the hole
// table would go: the command says why and draws neither table nor letters.
TEST_F(HoleStatisticsTest, AFrameNotStandingAsDrawnOrATableInTheWayDrawsNothing) {
    const struct {
        const char* what;
        bool turned;       // a quarter turn about the frame's centre
        bool detailsThere; // a parts list drawn at the hole table's point
        std::string said;
    } cases[] = {
        {"turned", true, false, win::ToUtf8(g_szFrameNotUpright) + "孔径表未插入!"},
        {"a parts list in the way", false, true,
         "1 行的孔径表会压在图框内的明细栏(QEV_DETAILS)上,孔径表未插入!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        Frame();
        AcDbObjectId frame;
        {
            arxsim::InternalAccess internal;
            for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId())))
                if (arxsim::Peek<AcDbBlockReference>(id)) frame = id;
        }
        if (c.turned) SetStance(frame, M_PI / 2, AcGeScale3d(1));
        if (c.detailsThere) {
            const PlacedFrame placed = Placed(frame);
            ASSERT_TRUE(DrawTableAt(kDetailTable, NumberedRows(2, 6), placed.tablePoints[kTableHole]));
        }
        Circle(10, 10, 2);
        const size_t before = Transcript().size(), rows = Rows().size(), letters = Letters().size();
        // The sheet's left edge as it stands: turned, it lies along the bottom.
        std::istringstream in(std::string("command qev_StatisticsHole\npick ") + (c.turned ? "0,-148.5" : "-148.5,0") +
                              "\nselect-window -100,-100,100,100\n");
        std::string error;
        ASSERT_TRUE(m_host.RunScript(in, "test", error)) << error;
        const std::string said = Transcript().substr(before);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(Rows().size(), rows);
        EXPECT_EQ(Letters().size(), letters);
        EXPECT_EQ(said.find("孔径统计功能完成"), std::string::npos);
    }
}

// Run again on a frame that holds its hole table, as each day of a week, the
// command refuses before drawing: the frame keeps one table and one set of
// letters, so whatever reads the table back counts each hole once.
TEST_F(HoleStatisticsTest, RunAgainOverItsOwnTableDrawsNothing) {
    Frame();
    for (int i = 0; i < 12; ++i) Circle(10 + 6 * i, 10, 1 + 0.05 * i);
    Run();
    ASSERT_EQ(Rows().size(), 13u);
    ASSERT_EQ(Letters().size(), 12u);
    for (int day = 2; day <= 5; ++day) {
        SCOPED_TRACE(day);
        const size_t before = Transcript().size();
        Run();
        const std::string said = Transcript().substr(before);
        EXPECT_NE(said.find("12 行的孔径表会压在图框内的孔径表(QEV_HOLE)上,孔径表未插入!"), std::string::npos) << said;
        EXPECT_EQ(said.find("孔径统计功能完成"), std::string::npos) << said;
        EXPECT_EQ(Rows().size(), 13u);
        EXPECT_EQ(Letters().size(), 12u);
    }
}

TEST(HoleGroupingTest, CentresAndRadiiWithinTheTolerance) {
    auto circle = [](double x, double y, double r) { return CircleData{AcGePoint3d(x, y, 0), r, AcDbObjectId()}; };
    struct Case {
        const char* what;
        std::vector<CircleData> circles;
        size_t holes, groups;
    } cases[] = {
        {"0.005 apart is one hole", {circle(0, 0, 1), circle(0.005, 0, 2)}, 1, 1},
        {"0.01 apart is two", {circle(0, 0, 1), circle(0.01, 0, 1)}, 2, 1},
        {"no strict order by tolerance", {circle(0.016, 0, 1), circle(0.008, 5, 1), circle(0, 10, 1)}, 3, 1},
        {"radii 5 and 5.02 are two groups", {circle(0, 0, 5), circle(10, 0, 5.02)}, 2, 2},
        {"nothing gives nothing", {}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<HoleData> holes;
        std::vector<HoleGroup> groups;
        GroupConcentricCircles(c.circles, holes);
        GroupHolesByRadii(holes, groups);
        EXPECT_EQ(holes.size(), c.holes) << c.what;
        EXPECT_EQ(groups.size(), c.groups) << c.what;
    }
}

// The grouping as first written: every circle measured against every hole
// formed so far. The grid must give the very same holes in the same order.
void GroupByScan(std::vector<CircleData> circles, std::vector<HoleData>& holes) {
    std::stable_sort(circles.begin(), circles.end(), CompareCircleCenters);
    for (const CircleData& circle : circles) {
        auto it = std::find_if(holes.begin(), holes.end(), [&](const HoleData& hole) {
            return hole.ptCenter.distanceTo(circle.ptCenter) < 0.01;
        });
        if (it == holes.end()) {
            holes.push_back(HoleData());
            it = holes.end() - 1;
            it->ptCenter = circle.ptCenter;
        }
        it->radii.append(circle.dRadius);
        it->circleIds.append(circle.id);
    }
    for (HoleData& hole : holes) {
        std::vector<double> radii;
        for (int i = 0; i < hole.radii.length(); ++i) radii.push_back(hole.radii[i]);
        std::sort(radii.begin(), radii.end());
        for (int i = 0; i < hole.radii.length(); ++i) hole.radii[i] = radii[i];
    }
}

TEST(HoleGroupingTest, TheGridGroupsAsTheScanOfEveryHoleDid) {
    std::mt19937 random(41);
    // Centres on steps of a quarter and a half of the tolerance land on cell
    // edges and exactly at the tolerance; a few share an X with a column of
    // others, differ only in Z, or lie at infinity.
    auto coordinate = [&](int spread) {
        switch (random() % 4) {
        case 0: return 0.0025 * static_cast<int>(random() % spread);
        case 1: return 0.02 * static_cast<int>(random() % spread) - 1e-12;
        case 2: return 0.005 * static_cast<int>(random() % spread) + 0.004999;
        default: return std::uniform_real_distribution<double>(0, 0.01 * spread)(random);
        }
    };
    for (int round = 0; round < 60; ++round) {
        int spread = round < 20 ? 8 : round < 40 ? 40 : 400;
        std::vector<CircleData> circles;
        for (unsigned long long i = 1; i <= 600; ++i) {
            AcGePoint3d centre(coordinate(spread), coordinate(spread), random() % 10 == 0 ? coordinate(spread) : 0);
            if (random() % 50 == 0) centre.x = random() % 2 ? INFINITY : -INFINITY;
            if (random() % 5 == 0 && !circles.empty()) centre = circles[random() % circles.size()].ptCenter;
            if (round % 10 == 9) centre.x = 1e300 * (random() % 3);  // huge: every cell at the clamp
            circles.push_back(CircleData{centre, 1 + random() % 4 * 0.5, AcDbObjectId::fromSerial(i)});
        }
        std::vector<HoleData> want, got(1);  // holes already listed are left alone
        GroupByScan(circles, want);
        GroupConcentricCircles(circles, got);
        ASSERT_EQ(got.size(), want.size() + 1) << "round " << round;
        for (size_t h = 0; h < want.size(); ++h) {
            const HoleData& a = want[h];
            const HoleData& b = got[h + 1];
            ASSERT_EQ(a.circleIds.length(), b.circleIds.length()) << "round " << round << " hole " << h;
            for (int c = 0; c < a.circleIds.length(); ++c) {
                EXPECT_EQ(a.circleIds[c], b.circleIds[c]) << "round " << round << " hole " << h;
                EXPECT_EQ(a.radii[c], b.radii[c]) << "round " << round << " hole " << h;
            }
        }
    }
}

}  // namespace
