// The bill-of-material export: frames collected from left to right, one
// workbook row each from the template, and the spreadsheet stand-in's
// parsing, limits and failures.
#include <fstream>
#include <sstream>

#include "BlockAttributes.h"
#include "Commands.h"
#include "FrameRecords.h"
#include "TestRun.h"
#include "WorkbookWriter.h"
#include "ado/adosim.h"
#include "afx/user.h"
#include "arx/arx.h"
#include "excel/excelsim.h"

namespace {

using Row = std::map<int, std::string>;  // column -> text

class WorkbookExportTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The workbook the export leaves open for the user is written here,
        // not into the working folder.
        sim::Settings().values[excelsim::kOutputFolderSetting] = m_output.Linux();
        m_db = acdbHostApplicationServices()->workingDatabase();
        EnsureBlockFromDwg(PluginFolder().Path(L"VOVI-A4L.dwg").c_str(), L"VOVI-A4L", &m_block);
        ASSERT_FALSE(m_block.isNull());
    }
    AcDbObjectId Frame(double x, std::map<std::wstring, std::wstring> values) {
        CMapStringToString map;
        for (auto& [tag, value] : values) map.SetAt(tag.c_str(), value.c_str());
        AcDbObjectId id;
        InsertBlockWithAttributes(&id, AcGePoint3d(x, 0, 0), m_block, AcGeScale3d(1), &map, L"0");
        EXPECT_FALSE(id.isNull());
        m_frames.append(id);
        return id;
    }
    void Export() {
        ExportFramesToExcel(m_frames);
    }
    const excelsim::OpenWorkbook& Book() {
        EXPECT_EQ(excelsim::OpenWorkbooks().size(), 1u);
        return excelsim::OpenWorkbooks().back();
    }
    Row RowOf(int row) {
        Row r;
        for (auto& [key, cell] : Book().sheets.at(0).second)
            if (key.first == row) r[key.second] = cell.text;
        return r;
    }
    TempFolder m_output;
    AcDbDatabase* m_db = nullptr;
    AcDbObjectId m_block;
    AcDbObjectIdArray m_frames;
};

TEST_F(WorkbookExportTest, FramesFillRowsFromLeftToRightUnderTheTemplateHeader) {
    Frame(500, {{L"DRAW'NO.", L"D-500"}, {L"QTY", L"12"}, {L"MAT'L", L"SPCC"}, {L"THICK", L"1.5"},
                {L"LEN", L"1200X300"}, {L"FINISH", L"喷粉"}});
    Frame(100, {{L"DRAW'NO.", L"D-100"}, {L"C'PN", L"C-1"}, {L"PART'NAME", L"支架"}, {L"PN", L"P-1"},
                {L"LEN", L"1200x300"}});
    Frame(300, {{L"DRAW'NO.", L"D-300"}, {L"LEN", L"X300"}, {L"QTY", L"1"}});
    Export();

    const excelsim::OpenWorkbook& book = Book();
    EXPECT_TRUE(book.applicationVisible);
    EXPECT_EQ(book.name, "产品清单BOM1");
    EXPECT_EQ(book.writtenTo, m_output.Linux() + "/1-产品清单BOM1.xlsx");
    EXPECT_FALSE(m_output.ReadBytes("1-产品清单BOM1.xlsx").empty());
    EXPECT_EQ(book.sheets.at(0).second.at({3, 2}).text, "图号");  // the template's head stays

    Row r4 = RowOf(4), r5 = RowOf(5), r6 = RowOf(6);
    // An empty text leaves its cell empty, as in the application.
    EXPECT_EQ(r4, (Row{{1, "1"}, {2, "D-100"}, {3, "C-1"}, {4, "支架"}, {9, "P-1"}, {10, " T="}, {11, "1200x300"}}));
    EXPECT_EQ(r5, (Row{{1, "2"}, {2, "D-300"}, {8, "1"}, {10, " T="}, {11, "X300"}}));
    EXPECT_EQ(r6, (Row{{1, "3"}, {2, "D-500"}, {7, "1"}, {8, "2"}, {10, "SPCC T=1.5"}, {11, "1200"}, {12, "300"},
                       {14, "喷粉"}}));
    EXPECT_TRUE(RowOf(7).empty());
    // Texts that read as numbers are stored as numbers, as the application does.
    EXPECT_EQ(book.sheets.at(0).second.at({6, 11}).kind, excelsim::Cell::Number);

    // The running number is the last write of each row, and the application
    // is hidden while the rows are filled.
    const auto& log = excelsim::AutomationLog();
    std::vector<std::string> puts;
    for (const auto& e : log)
        if (e.member == "put Item") puts.push_back(e.args.at(0) + "," + e.args.at(1));
    ASSERT_FALSE(puts.empty());
    EXPECT_EQ(puts.back(), "6,1");
    std::vector<std::string> visible;
    for (const auto& e : log)
        if (e.member == "put Visible") visible.push_back(e.args.at(0));
    EXPECT_EQ(visible, (std::vector<std::string>{"True", "False", "True"}));
}

TEST_F(WorkbookExportTest, LongQuantitiesAndFormulaTextsStayInTheirCells) {
    Frame(0, {{L"DRAW'NO.", L"D-1"}, {L"C'PN", L"C-1"}, {L"PART'NAME", L"=1+1"}, {L"QTY", L"12345"}});
    Export();
    Row r = RowOf(4);
    EXPECT_EQ(r[5], "12345");
    EXPECT_EQ(r[2], "D-1");
    EXPECT_EQ(r[3], "C-1");
    EXPECT_EQ(r[4], "=1+1");
    EXPECT_EQ(Book().sheets.at(0).second.at({4, 4}).kind, excelsim::Cell::Text);
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "value-parsed-as-formula"), 0u);
    EXPECT_EQ(r.count(6) + r.count(7) + r.count(8), 0u);
}

TEST_F(WorkbookExportTest, NothingToExportStillShowsTheTemplate) {
    Export();
    EXPECT_EQ(RowOf(3).size(), 11u);  // the head row, merged quantity cells as one
    EXPECT_TRUE(RowOf(4).empty());
}

TEST_F(WorkbookExportTest, FailuresAreReportedAndChangeNothing) {
    Frame(0, {{L"DRAW'NO.", L"D-1"}});

    // No template: a line, and the application is never started.
    std::remove((PluginFolder().Linux() + "/产品清单BOM.xls").c_str());
    Export();
    EXPECT_NE(Transcript().find("\n未找到[产品清单BOM.xls]模板!!!"), std::string::npos);
    EXPECT_TRUE(excelsim::AutomationLog().empty());

    // An unreadable template: the box, the application visible again, and
    // the command goes on.
    PluginFolder().WriteBytes("产品清单BOM.xls", "<Workbook><Worksheet>");
    afx::user::MessageBoxAnswer(IDOK);
    Export();
    EXPECT_NE(Transcript().find("导出Excel失败!"), std::string::npos);
    ASSERT_FALSE(excelsim::AutomationLog().empty());
    EXPECT_EQ(excelsim::AutomationLog().back().member, "put Visible");
    EXPECT_EQ(excelsim::AutomationLog().back().args.at(0), "True");

    // The application cannot be started.
    excelsim::SetUnavailable(true);
    size_t calls = excelsim::AutomationLog().size();
    afx::user::MessageBoxAnswer(IDOK);
    PluginFolder().WriteBytes("产品清单BOM.xls", "");
    Export();
    EXPECT_NE(Transcript().find("创建Excel服务失败!"), std::string::npos);
    EXPECT_EQ(excelsim::AutomationLog().size(), calls);
}

// Templates a hand or another program may leave: counts that overflow an
// index when added to it, a sheet past the row limit. Each is refused at
// opening, the box names the limit it hit, and no workbook is left open as
// if the export had worked.
TEST_F(WorkbookExportTest, TemplatesPastTheLimitsAreRefusedNamingTheLimit) {
    Frame(0, {{L"DRAW'NO.", L"D-1"}});
    const std::string cell = "<Cell><Data ss:Type=\"String\">x</Data></Cell>";
    std::string rows;
    for (int i = 0; i < 65536; ++i) rows += "<Row/>";
    const struct {
        std::string table;
        const char* reason;
    } cases[] = {
        {"<Row><Cell ss:MergeAcross=\"2147483647\"/></Row>", "a merged area of row 1 reaches past the last column (256)"},
        {"<Row><Cell ss:Index=\"3\" ss:MergeAcross=\"2147483646\"/></Row>",
         "a merged area of row 1 reaches past the last column (256)"},
        {"<Row ss:Index=\"9\"><Cell ss:MergeDown=\"2147483647\"/></Row>",
         "a merged area of row 9 reaches past the last row (65536)"},
        {"<Row><Cell ss:MergeDown=\"99999999999999999999\"/></Row>", "a merged area of row 1 reaches past the last row (65536)"},
        {"<Row><Cell ss:MergeAcross=\"-1\"/></Row>", "MergeAcross -1 is not a count"},
        {"<Column ss:Span=\"2147483647\"/>", "a column span reaches past the last column (256)"},
        {"<Row><Cell ss:Index=\"256\"/>" + cell + "</Row>", "a cell of row 1 lies past the last column (256)"},
        {rows + "<Row>" + cell + "</Row>", "row 65537 lies past the last row (65536)"},
        {"<Row ss:Index=\"65537\"/>", "Index 65537 is out of range (1 to 65536)"},
    };
    for (const auto& c : cases) {
        PluginFolder().WriteBytes("产品清单BOM.xls",
                                  "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                                  "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"BOM\">"
                                  "<Table>" + c.table + "</Table></Worksheet></Workbook>");
        size_t boxes = win::MessageBoxes().size();
        afx::user::MessageBoxAnswer(IDOK);
        Export();
        ASSERT_EQ(win::MessageBoxes().size(), boxes + 1) << c.reason;
        const std::string text = win::ToUtf8(win::MessageBoxes().back().text);
        EXPECT_EQ(text.rfind("导出Excel失败!\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    EXPECT_TRUE(excelsim::OpenWorkbooks().empty());
}

// The workbook left open for the user cannot be written (its folder cannot
// be made: a file stands in its way): the run does not end as a success.
TEST_F(WorkbookExportTest, AWorkbookThatCannotBeWrittenFailsTheRun) {
    std::ofstream(m_output.Linux() + "/file") << "in the way";
    sim::Settings().values[excelsim::kOutputFolderSetting] = m_output.Linux() + "/file/gone";
    Frame(0, {{L"DRAW'NO.", L"D-1"}});
    sim::ExpectMisuse("workbook-not-written");
    Export();
    EXPECT_EQ(sim::CountDiag(sim::Severity::Misuse, "workbook-not-written"), 1u);
    EXPECT_EQ(Book().writtenTo, "");
}

TEST_F(WorkbookExportTest, CommandExportsTheSelectedFrames) {
    Frame(200, {{L"DRAW'NO.", L"B"}});
    Frame(100, {{L"DRAW'NO.", L"A"}});
    std::istringstream in("command qev_ExportReport\nselect-all\n");
    std::string error;
    ASSERT_TRUE(m_host.RunScript(in, "test", error)) << error;
    EXPECT_EQ(RowOf(4)[2], "A");
    EXPECT_EQ(RowOf(5)[2], "B");
}

TEST(CellReferenceTest, LettersAndDigitsGiveColumnAndRow) {
    struct Case {
        const wchar_t* ref;
        int col, row;
    } cases[] = {{L"A1", 1, 1}, {L"B4", 2, 4}, {L"AB12", 28, 12}, {L"N3", 14, 3}, {L"Z", 26, 0}};
    for (const Case& c : cases) {
        int col = -1, row = -1;
        CWorkbookWriter::ParseCellRef(c.ref, col, row);
        EXPECT_EQ(col, c.col) << c.ref;
        EXPECT_EQ(row, c.row) << c.ref;
    }
}

class SpreadsheetTest : public PluginTest {};

TEST_F(SpreadsheetTest, CellsOutsideTheSheetAndTypedTextsFollowTheApplication) {
    CWorkbookWriter writer(true);
    ASSERT_TRUE(writer.IsReady());
    writer.OpenTemplate(L"");
    writer.SelectSheet(1L);
    EXPECT_TRUE(writer.SetCellText(1, 1, L"'=literal"));
    EXPECT_TRUE(writer.SetCellText(1, 2, L"=SUM(A1)"));
    EXPECT_TRUE(writer.SetCellText(1, 3, L"0012"));
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "value-parsed-as-formula"), 1u);
    for (auto [row, col] : {std::pair{0, 1}, {1, 0}, {65537, 1}, {1, 257}}) {
        try {
            writer.SetCellText(row, col, L"x");
            ADD_FAILURE() << row << "," << col;
        } catch (COleDispatchException* e) {
            EXPECT_EQ(e->m_scError, DISP_E_EXCEPTION);
            e->Delete();
        }
    }
    EXPECT_TRUE(writer.SetCellText(65536, 256, L"corner"));
}

}  // namespace
