// Frame insertion through the host, as the draughtsman does it: the dialog's
// lists and saved state, the window pick, the frame placed with its title
// block, the record written, the preview plotted, and every refusal leaving
// drawing and database as they were.
#include <cmath>
#include <filesystem>
#include <sstream>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "DbFixture.h"
#include "DiaInsertFrame.h"
#include "DialogRegistry.h"
#include "DrawingCheck.h"
#include "FrameDialogs.h"
#include "FrameGeometry.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "SymbolTables.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "arx/dbdim.h"
#include "arx/drawingsim.h"
#include "arx/plotsim.h"

namespace {

// Each test starts with the user config's thickness check on and a 300 by 100 plate outline with
// seven lines on layer BEND inside it. Tests can then assert on the frame's position, scale and
// bend count.
class InsertFrameTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_db = acdbHostApplicationServices()->workingDatabase();
        // The dimension scale from before any command; the refusal cases compare against it to
        // show a refused insert left the drawing's scale untouched.
        m_dimscale = m_db->dimscale();
        // The box "检查料厚" as shipped, whatever the installed folder's state.
        CIni(GetModuleDir() + g_szUserConfIni).WriteValue(L"DIAFRAME", L"CheckThick", L"1");
        // The part: a plate outline and seven lines on the bend layer.
        CDocLock lock;
        AddLayer(L"BEND", 1);
        auto* outline = new AcDbPolyline();
        // Corners of the plate, 300 long from x 100 to 400 and 100 high from y 50 to 150; the
        // outline pick test expects exactly these sizes back.
        const double pts[4][2] = {{100, 50}, {400, 50}, {400, 150}, {100, 150}};
        for (unsigned i = 0; i < 4; ++i) outline->addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        outline->setClosed(true);
        arxsim::AddToModelSpace(m_db, outline);
        for (int i = 0; i < 7; ++i) {
            // The seven lines lie at y 60, 70 … 120, all inside the plate, so any window around
            // the part selects every one of them.
            auto* line = new AcDbLine(AcGePoint3d(110, 60 + 10 * i, 0), AcGePoint3d(390, 60 + 10 * i, 0));
            line->setLayer(L"BEND");
            arxsim::AddToModelSpace(m_db, line);
        }
    }
    // Runs script lines through the host as a session would.
    void Session(const std::string& lines) {
        std::istringstream in(lines);
        std::string error;
        // A script that fails to run marks the test failed and prints the host's error text.
        EXPECT_TRUE(m_host.RunScript(in, "test", error)) << error;
    }
    // The lines that focus a field of the dialog and type its text.
    static std::string Fill(int id, const std::string& text) {
        // The field is clicked before its text is set, and the text is quoted, so an empty string
        // can be typed, as the "no drawing number" case does with Fill(115, "").
        return "click #102 " + std::to_string(id) + "\nsettext #102 " + std::to_string(id) + " \"" + text + "\"\n";
    }
    // The dialog opened, its fields filled for part P-1, box 检查料厚 cleared.
    static std::string Filled() {
        // SetUp wrote CheckThick as "1", so ticking 130 here clears the thickness check; the
        // "thickness differs" case ticks 130 once more to turn it back on.
        return "command qev_InsertFrame\n" + Fill(115, "P-1") + Fill(116, "支架") + Fill(104, "样例客户") +
               Fill(117, "SPCC") + Fill(118, "1.5") + Fill(111, "钣金") + "tick #102 158\ntick #102 130\n";
    }
    std::vector<AcDbObjectId> Frames() const {
        std::vector<AcDbObjectId> all;
        // The frames of all three styles are gathered, so one list answers both "which block was
        // placed" and "was anything placed at all".
        for (const wchar_t* name : {L"RAVO-V3", L"VOVI-A4L", L"VOVI-A4P"})
            for (AcDbObjectId id : TableRefs(name)) all.push_back(id);
        return all;
    }
    CString CurrentDimStyle() const {
        AcDbObjectId id = m_db->dimstyle();
        CString name;
        GetSymbolName(id, name);
        return name;
    }
    // Counts the database rows for part P-1; a refused insert must leave this at 0.
    int Records() const { return m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = 'P-1'"); }
    static std::vector<std::wstring> ComboItems(int id) {
        // The control is assumed to be a combo box; each item's text is read in list order, so the
        // tests also check ordering and de-duplication.
        CComboBox* combo = static_cast<CComboBox*>(g_pDiaInsertFrame->GetDlgItem(id));
        std::vector<std::wstring> texts;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            texts.push_back(text.GetString());
        }
        return texts;
    }
    static std::wstring Field(int id) { return g_pDiaInsertFrame->GetDlgItem(id)->GetWindowTextString().GetString(); }

    ShopDb m_shop;
    // The preview is plotted to F:\1.PNG, and this temporary folder stands for drive F, so the
    // file is looked for under its Linux path.
    TempFolder m_drive{L'F'};
    AcDbDatabase* m_db = nullptr;
    double m_dimscale = 0;
};

TEST_F(InsertFrameTest, AFrameAroundThePartWithItsTitleBlockRecordAndPreview) {
    // The window from 0,0 to 594,210 is the pick whose results the assertions below check.
    Session(Filled() + "click #102 1\npoint 0,0\npoint 594,210\n");
    std::vector<AcDbObjectId> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    AcGeScale3d scale;
    AcGePoint3d at;
    GetBlockScale(frames[0], scale, at);
    EXPECT_EQ(GetBlockName(frames[0]), L"RAVO-V3");
    // The frame sits at the window's midpoint: ((0+594)/2, (0+210)/2) = (297, 105).
    EXPECT_EQ(at, AcGePoint3d(297, 105, 0));
    EXPECT_DOUBLE_EQ(scale.sx, 2.0);
    CMapStringToString attributes;
    GetBlockAttributes(frames[0], attributes);
    auto values = MapContents(attributes);
    EXPECT_EQ(values[L"DRAW'NO."], L"P-1");
    EXPECT_EQ(values[L"PART'NAME"], L"支架");
    EXPECT_EQ(values[L"CUSTOMER"], L"样例客户");
    EXPECT_EQ(values[L"VTHCODE"], L"*P-1*");
    EXPECT_EQ(values[L"P"], L"V");
    EXPECT_EQ(values[L"BENDQTY"], L"3");  // seven lines, two a bend
    // The current style name is the one GetDimStyleName gives for scale 2 with prefix "vorla2", as
    // the last test also shows.
    EXPECT_EQ(CurrentDimStyle(), L"vorla2X20");
    EXPECT_DOUBLE_EQ(m_db->dimscale(), 2.0);
    EXPECT_EQ(m_shop.Rows("SELECT ComponentName, Mat, Thick, BENDQTY FROM TbComponentInfo WHERE ComponentNo = 'P-1'"),
              (std::vector<std::vector<std::string>>{{"支架", "SPCC", "1.5", "3"}}));
    ASSERT_EQ(arxsim::PlotLog().size(), 1u);
    EXPECT_EQ(arxsim::PlotLog()[0].outputFile, L"F:\\1.PNG");
    EXPECT_TRUE(std::filesystem::exists(m_drive.Linux() + "/1.PNG"));
    EXPECT_NE(Transcript().find("插入图框命令完成!"), std::string::npos);
    KeepDrawingForCheck(m_db, "insert-frame");  // another reader finds the frame's values too
    // The state kept for the next opening.
    CIni user(GetModuleDir() + g_szUserConfIni);
    // The style is stored as "A3" while the block placed is RAVO-V3; both are what the next
    // opening reads back.
    EXPECT_EQ(user.ReadValue(L"DIAFRAME", L"FrameStyle", L""), L"A3");
    EXPECT_EQ(user.ReadValue(L"DIAFRAME", L"CheckThick", L""), L"0");
    // Hidden, not ended: the next command shows it with its fields.
    ASSERT_NE(g_pDiaInsertFrame, nullptr);
    // Finishing the command hides the modeless dialog but keeps the object, so g_pDiaInsertFrame
    // stays non-null and keeps its typed fields.
    EXPECT_FALSE(g_pDiaInsertFrame->IsWindowVisible());
    Session("command qev_InsertFrame\n");
    ASSERT_NE(g_pDiaInsertFrame, nullptr);
    EXPECT_TRUE(g_pDiaInsertFrame->IsWindowVisible());
    EXPECT_EQ(g_pDiaInsertFrame->GetDlgItem(115)->GetWindowTextString(), L"P-1");
}

TEST_F(InsertFrameTest, TheRefusalsLeaveDrawingAndDatabaseAsTheyWere) {
    struct Case {
        const char* name;
        std::string steps;
        const char* says;
    } cases[] = {
        {"no drawing number", "command qev_InsertFrame\n" + Fill(115, "") + "click #102 1\nmsgbox ok\n",
         "工程图号不能为空!"},
        {"first corner cancelled", Filled() + "click #102 1\ncancel\n", nullptr},
        {"second corner cancelled", Filled() + "click #102 1\npoint 0,0\ncancel\n", nullptr},
        {"window without size", Filled() + "click #102 1\npoint 50,50\npoint 50,50\n", nullptr},
        // Nothing on banhou-dim: a typed thickness differs from the measured 0.
        {"thickness differs", Filled() + "tick #102 130\nclick #102 1\npoint 0,0\npoint 594,210\nmsgbox ok\n",
         "图框内料厚(1.50)与标注料厚(0.00)不一致!"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so a message searched for below can only come from this case's steps.
        sim::Transcript::Get().Clear();
        Session(c.steps);
        EXPECT_TRUE(Frames().empty()) << c.name;
        EXPECT_EQ(Records(), 0) << c.name;
        // Compared with the scale recorded in SetUp, since a refusal must not leave a changed
        // dimension scale behind.
        EXPECT_DOUBLE_EQ(m_db->dimscale(), m_dimscale) << c.name;
        if (c.says) {
            EXPECT_NE(Transcript().find(c.says), std::string::npos) << c.name;
        }
        // Ending the dialog makes the next case open a fresh one; otherwise the command would show
        // the hidden dialog still holding this case's fields.
        ModelessDialog(kDiaInsertFrame).End();
    }
    // Only the thickness refusal got as far as the preview.
    EXPECT_EQ(arxsim::PlotLog().size(), 1u);
}

TEST_F(InsertFrameTest, AMovedUcsPlacesAndMeasuresTheSameFrame) {
    arxsim::Ucs ucs;
    ucs.origin = AcGePoint3d(1000, 500, 0);
    // Only the UCS origin moves; the typed corners below are the same as in the first test.
    arxsim::SetUcs(m_db, ucs);
    Session(Filled() + "click #102 1\npoint 0,0\npoint 594,210\n");
    std::vector<AcDbObjectId> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    AcGeScale3d scale;
    AcGePoint3d at;
    GetBlockScale(frames[0], scale, at);
    // The same position and scale as with the world UCS, so the moved origin changes neither where
    // the frame lands nor its size.
    EXPECT_EQ(at, AcGePoint3d(297, 105, 0));
    EXPECT_DOUBLE_EQ(scale.sx, 2.0);
    CMapStringToString attributes;
    GetBlockAttributes(frames[0], attributes);
    EXPECT_EQ(MapContents(attributes)[L"BENDQTY"], L"3");
}

TEST_F(InsertFrameTest, TheStyleChosenAndAFilledWidthGiveTheirBlockAndSizes) {
    // A4 portrait; the typed sizes stand since the width field is filled.
    Session("command qev_InsertFrame\n" + Fill(115, "P-1") + Fill(119, "120") + Fill(171, "60") +
            "tick #102 156\ntick #102 130\nclick #102 1\npoint 0,0\npoint 297,420\n");
    // The window 0,0 to 297,420 is taller than wide, matching the portrait style ticked by 156.
    std::vector<AcDbObjectId> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(GetBlockName(frames[0]), L"VOVI-A4P");
    AcGeScale3d scale;
    AcGePoint3d at;
    GetBlockScale(frames[0], scale, at);
    EXPECT_DOUBLE_EQ(scale.sx, 2.0);  // from the height
    CMapStringToString attributes;
    GetBlockAttributes(frames[0], attributes);
    auto values = MapContents(attributes);
    EXPECT_EQ(values[L"LEN"], L"120");
    EXPECT_EQ(values[L"WIDTH"], L"60");
    // The dialog opens again on the style last used.
    ModelessDialog(kDiaInsertFrame).End();
    Session("command qev_InsertFrame\n");
    ASSERT_NE(g_pDiaInsertFrame, nullptr);
    // Box 156 is ticked again without any click, so the chosen style was saved and restored on
    // reopening.
    EXPECT_TRUE(g_pDiaInsertFrame->IsDlgButtonChecked(156));
}

// The insertion dialog's outline pick says the outline must be a polyline;
// the picked outline's sizes fill the length and width fields.
TEST_F(InsertFrameTest, TheOutlinePickAsksForAPolyline) {
    // The point 100,100 lies on the plate's left edge at x 100, so the pick finds the outline
    // polyline.
    Session("command qev_InsertFrame\nclick #102 105\npick 100,100\n");
    EXPECT_NE(Transcript().find("\n选择工件外形(必须是多段线)"), std::string::npos);
    // Plate length 400 − 100 = 300 and height 150 − 50 = 100, each written with two decimals.
    EXPECT_EQ(Field(119), L"300.00");
    EXPECT_EQ(Field(171), L"100.00");
    ModelessDialog(kDiaInsertFrame).End();
}

TEST_F(InsertFrameTest, TheDrawingsDimensionsGiveTheThicknessAndTheUnfoldedSizes) {
    {
        CDocLock lock;
        AddLayer(L"banhou-dim", 1);
        auto add = [this](double rotation, AcGePoint3d a, AcGePoint3d b, AcGePoint3d line, const wchar_t* layer) {
            auto* dim = new AcDbRotatedDimension(rotation, a, b, line);
            dim->setLayer(layer);
            arxsim::AddToModelSpace(m_db, dim);
        };
        // This dimension on banhou-dim measures 421.5 − 420 = 1.5, equal to the typed thickness,
        // so the check passes and the insert goes ahead.
        add(0, AcGePoint3d(420, 60, 0), AcGePoint3d(421.5, 60, 0), AcGePoint3d(420, 170, 0), L"banhou-dim");
        // A horizontal dimension of 300 and, on the next line, a vertical one of 100, both on
        // layer 0; they supply WIDTH and LEN.
        add(0, AcGePoint3d(100, 50, 0), AcGePoint3d(400, 50, 0), AcGePoint3d(100, 30, 0), L"0");
        add(M_PI / 2, AcGePoint3d(100, 50, 0), AcGePoint3d(100, 150, 0), AcGePoint3d(80, 50, 0), L"0");
    }
    // The typed thickness agrees with the dimension: box 检查料厚 stays ticked.
    Session("command qev_InsertFrame\n" + Fill(115, "P-1") + Fill(118, "1.5") +
            "click #102 1\npoint 0,0\npoint 594,210\n");
    std::vector<AcDbObjectId> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    CMapStringToString attributes;
    GetBlockAttributes(frames[0], attributes);
    auto values = MapContents(attributes);
    EXPECT_EQ(values[L"LEN"], L"100.00");   // the largest vertical dimension
    EXPECT_EQ(values[L"WIDTH"], L"300.00");  // the largest horizontal one
    // THICK keeps the typed text "1.5" rather than a two-decimal form.
    EXPECT_EQ(values[L"THICK"], L"1.5");
}

TEST_F(InsertFrameTest, ListsFromThePartLibraryKeepValuesThatOnlyBeginAnother) {
    // The library is emptied first, so the lists below come only from these three rows.
    m_shop.Sql("DELETE FROM TbPartLibrary;"
               "INSERT INTO TbPartLibrary (PartNo, Mat, Thick, Finish, packagingmoney) VALUES "
               "('L-1', 'SPCC', 1.0, 'BLACK', 30), ('L-2', 'SPC', 1.2, 'Black', 20), ('L-3', 'SPCC', 2.0, '镀锌', 10);");
    Session("command qev_InsertFrame\n");
    ASSERT_NE(g_pDiaInsertFrame, nullptr);
    // SPC is kept even though it is the start of SPCC; the second SPCC is dropped, and first-seen
    // order is kept.
    EXPECT_EQ(ComboItems(117), (std::vector<std::wstring>{L"SPCC", L"SPC"}));
    EXPECT_EQ(ComboItems(131), (std::vector<std::wstring>{L"BLACK", L"镀锌"}));  // "Black" repeats "BLACK"
    // Leaving the material loads its thicknesses.
    Session("click #102 117\nsettext #102 117 SPCC\nclick #102 116\n");
    // Only SPCC's thicknesses are listed, 1.0 and 2.0, shown with two decimals; SPC's 1.2 is left
    // out.
    EXPECT_EQ(ComboItems(118), (std::vector<std::wstring>{L"1.00", L"2.00"}));
}

// The sample database's material kinds are those the title block ticks:
// the kind chosen from its list ticks its box.
TEST_F(InsertFrameTest, AKindChosenFromTheDatabaseListTicksItsBox) {
    Session("command qev_InsertFrame\n");
    ASSERT_NE(g_pDiaInsertFrame, nullptr);
    // The kind list holds six entries in this order, read from the sample database.
    EXPECT_EQ(ComboItems(111), (std::vector<std::wstring>{L"钣金", L"机加", L"装配", L"外购", L"包材", L"工艺"}));
    Session(Fill(115, "P-1") + Fill(117, "SPCC") + Fill(118, "1.5") +
            "choose #102 111 钣金\ntick #102 158\ntick #102 130\nclick #102 1\npoint 0,0\npoint 594,210\n");
    std::vector<AcDbObjectId> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    CMapStringToString attributes;
    GetBlockAttributes(frames[0], attributes);
    auto values = MapContents(attributes);
    EXPECT_EQ(values[L"MATKIND"], L"钣金");
    // Of the six tick boxes only P carries "V" for 钣金; every other box stays empty.
    for (const wchar_t* box : {L"J", L"A", L"P", L"B", L"Z", L"C"})
        EXPECT_EQ(values[box], std::wstring(box) == L"P" ? L"V" : L"") << win::ToUtf8(box);
    EXPECT_EQ(m_shop.Value("SELECT MATKIND FROM TbComponentInfo WHERE ComponentNo = 'P-1'"), "钣金");
}

// A seeded part, a drawing's record or a part of the library, imports with
// its finish (表面处理) and product (机型).
TEST_F(InsertFrameTest, ASeededPartImportsWithItsFinishAndProduct) {
    for (const char* part : {"QEV-1001", "P-10003"}) {
        SCOPED_TRACE(part);
        // Each part number comes from seeded data, one from a drawing's record and one from the
        // part library; command 139 opens the query dialog, and clicking its button 1 imports the
        // part.
        Session("command qev_InsertFrame\n" + Fill(115, part) + "sendcommand #102 139\nclick 工艺流程查询 1\n");
        ASSERT_NE(g_pDiaInsertFrame, nullptr);
        EXPECT_EQ(Field(131), L"喷粉");
        EXPECT_EQ(Field(160), L"控制柜");
    }
}

TEST_F(InsertFrameTest, WithoutTheDatabaseTheConfigListsStay) {
    // Points the data source at a server that cannot be reached, so every database open during the
    // opening fails.
    CIni(GetModuleDir() + g_szDataSourceIni).WriteValue(L"DATASOURCE", L"SERVER", L"NoSuchServer");
    Session("command qev_InsertFrame\n");
    ASSERT_NE(g_pDiaInsertFrame, nullptr);
    // The failure is reported once per failed open, three times in this one opening.
    EXPECT_EQ(CountOf(Transcript(), "数据库开启失败!"), 3u);
    EXPECT_EQ(g_pDiaInsertFrame->GetDlgItem(117)->GetWindowTextString(), L"SPCC");
    // With no database, the finish list falls back to the six configured entries and no finish is
    // preselected.
    EXPECT_EQ(static_cast<CComboBox*>(g_pDiaInsertFrame->GetDlgItem(131))->GetCount(), 6);
    EXPECT_EQ(g_pDiaInsertFrame->GetDlgItem(131)->GetWindowTextString(), L"");
}

TEST_F(InsertFrameTest, TheHiddenImportFillsTheFieldsFromTheChosenPart) {
    // Inserted before the dialog opens, so the import finds part A-1 with these values.
    m_shop.Sql("INSERT INTO TbComponentInfo (ComponentNo, ComponentName, Mat, UnfoldLen) "
               "VALUES ('A-1', '导入件', 'SECC', 88.5);");
    Session("command qev_InsertFrame\n" + Fill(115, "A-1") +
            "sendcommand #102 139\nclick 工艺流程查询 1\n");
    ASSERT_NE(g_pDiaInsertFrame, nullptr);
    EXPECT_EQ(g_pDiaInsertFrame->GetDlgItem(116)->GetWindowTextString(), L"导入件");
    EXPECT_EQ(g_pDiaInsertFrame->GetDlgItem(117)->GetWindowTextString(), L"SECC");
    // UnfoldLen 88.5 is shown in the length field with two decimals.
    EXPECT_EQ(g_pDiaInsertFrame->GetDlgItem(119)->GetWindowTextString(), L"88.50");
}

TEST_F(InsertFrameTest, UnloadingWithTheDialogOpenEndsIt) {
    Session("command qev_InsertFrame\n");
    ASSERT_NE(g_pDiaInsertFrame, nullptr);
    // Unloading ends the open dialog and resets the global pointer to null.
    m_host.UnloadApp();
    EXPECT_EQ(g_pDiaInsertFrame, nullptr);
}

TEST(DimStyleName, TenthsOfTheScale) {
    struct Case {
        double scale;
        const wchar_t* name;
    } cases[] = {
        {0.05, L"vorla2X005"}, {0.5, L"vorla2X05"},  {1, L"vorla2X10"},   {2.34, L"vorla2X24"},
        {0.001, L"vorla2X001"}, {0.15, L"vorla2X01"}, {1.1, L"vorla2X11"}, {2, L"vorla2X20"},
    };
    // Each scale is printed on failure, so a wrong name points straight at the case that produced
    // it.
    for (const Case& c : cases) EXPECT_EQ(CDiaInsertFrame::GetDimStyleName(c.scale, L"vorla2"), c.name) << c.scale;
}

}  // namespace
