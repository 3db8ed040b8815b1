// The process table dialog through the host: the drawn table read back in
// number order, row editing, the click test, Enter and Escape, and the
// insert into the drawing and the database, including the drawing switched
// meanwhile, the frame edited meanwhile, a frame without a drawing number
// and a row block that cannot be made.
#include <sstream>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "CreateDim.h"
#include "CreateEnt.h"
#include "DbFixture.h"
#include "DiaInsertProc.h"
#include "DiaModifyFrame.h"
#include "DialogRegistry.h"
#include "DrawingCheck.h"
#include "GeomSelect.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "PngImage.h"
#include "SharedTexts.h"
#include "SymbolTables.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "afx/CMenu.h"
#include "arx/session.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A drawn row: number, name, content, then empty cells up to the code.
std::vector<std::wstring> Step(const std::wstring& number, const std::wstring& kind, const std::wstring& text) {
    std::vector<std::wstring> row(11);
    row[0] = number;
    row[1] = kind;
    row[2] = text;
    return row;
}

class InsertProcTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The query panel open, so that every table column can be clicked.
        CIni(GetModuleDir() + g_szUserConfIni).WriteValue(L"DIAPROC", L"ColDlg", L"0");
        m_frame = InsertFrame(L"VOVI-A4L", AcGePoint3d(200, 150, 0), 1.0,
                              {{L"DRAW'NO.", L"P-1"}, {L"PART'NAME", L"支架"}, {L"LEN", L"240"}, {L"WIDTH", L"160"},
                               {L"MAXLEN", L"800"}, {L"BENDQTY", L"2"}, {L"HOLEQTY", L"4"}});
    }
    void Session(const std::string& lines) {
        std::istringstream in(lines);
        std::string error;
        EXPECT_TRUE(m_host.RunScript(in, "test", error)) << error;
    }
    // The dialog opened on the frame (its left edge is x = 51.5).
    static std::string Opened() { return "command qev_InsertProc\npick 51.5,150\n"; }
    // The table's rows, the first `columns` cells of each.
    Rows Table(int columns = 3) const {
        Rows rows;
        CMyListCtrl& list = g_pDiaInsertProc->m_listTable;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < columns; ++c) rows.back().push_back(win::ToUtf8(list.GetItemText(r, c).GetString()));
        }
        return rows;
    }
    std::map<std::wstring, std::wstring> FrameValues() const {
        CMapStringToString attributes;
        GetBlockAttributes(m_frame, attributes);
        return MapContents(attributes);
    }
    Rows StoredSteps(const std::string& partNo = "P-1") const {
        return m_shop.Rows("SELECT ProcedureIndex, ProcedureKind, ProcedureText FROM TbProcedure WHERE PartNo = '" +
                           partNo + "' ORDER BY Procedureid");
    }
    void DrawSteps(const TableRows& rows) { ASSERT_TRUE(DrawTable(m_frame, kProcTable, rows)); }

    ShopDb m_shop;
    AcDbObjectId m_frame;
};

TEST_F(InsertProcTest, OpensOnTheDrawnTableInNumberOrderWithTheFrameValues) {
    DrawSteps({Step(L"2", L"折弯", L"a"), Step(L"1", L"下料", L"b"), Step(L"2", L"焊接", L"c"), Step(L"", L"包装", L"d")});
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    // Equal numbers keep the order read; a row without a number counts as 0.
    EXPECT_EQ(Table(), (Rows{{"", "包装", "d"}, {"1", "下料", "b"}, {"2", "折弯", "a"}, {"2", "焊接", "c"}}));
    const std::pair<int, const wchar_t*> shown[] = {
        {165, L"240"}, {176, L"160"}, {177, L"800"}, {178, L"2"}, {179, L"4"}};
    for (const auto& [id, text] : shown) EXPECT_EQ(g_pDiaInsertProc->GetDlgItem(id)->GetWindowTextString(), text) << id;
}

// The code column, the last of eleven, stands beyond the list's right edge
// until the list scrolls: a picture taken after scrolling right shows it.
TEST_F(InsertProcTest, ThePictureAfterScrollingRightShowsTheCodeColumn) {
    TempFolder pictures(L'F');
    std::vector<std::wstring> step = Step(L"1", L"下料", L"激光切割");
    step[10] = L"XL01";
    DrawSteps({step});
    Session(Opened() + "snapshot F:\\left.png\nscroll #107 108 h right\nsnapshot F:\\right.png\n");
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    CMyListCtrl& list = g_pDiaInsertProc->m_listTable;
    CRect cell, client, box;
    ASSERT_TRUE(list.GetSubItemRect(0, 10, LVIR_LABEL, cell));
    list.GetClientRect(&client);
    EXPECT_GE(cell.left, 0);
    EXPECT_LE(cell.right, client.right);
    // The cell of the first row's code in the pictures (the dialog's frame
    // puts its client area 3 pixels in and 26 down).
    list.GetWindowRect(&box);
    CPoint origin(0, 0);
    g_pDiaInsertProc->ClientToScreen(&origin);
    int listX = box.left - origin.x + 3 + 1, listY = box.top - origin.y + 26 + 1;
    int x0 = listX + cell.left, y0 = listY + cell.top;
    PngImage left(pictures.Linux() + "/left.png"), right(pictures.Linux() + "/right.png");
    ASSERT_TRUE(left.ok() && right.ok());
    int shown = right.dark(x0 + 2, y0, x0 + cell.Width() - 2, y0 + cell.Height());
    // Before, the cell stood as far to the right as the list scrolled, cut at the list's edge.
    int total = 0;
    for (int c = 0; c < 11; ++c) total += list.GetColumnWidth(c);
    int before = x0 + total - client.right;
    int cut = left.dark(before + 2, y0, std::min(before + cell.Width() - 2, listX + static_cast<int>(client.right)),
                        y0 + cell.Height());
    EXPECT_GT(shown, 20);
    EXPECT_LT(cut, shown / 2);
}

TEST_F(InsertProcTest, MovingAndDeletingRowsRenumbersThem) {
    DrawSteps({Step(L"1", L"a", L""), Step(L"2", L"b", L""), Step(L"7", L"c", L"")});
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    struct Case {
        const char* steps;
        Rows expected;
    } cases[] = {
        // Both moved rows take their position + 1; the others keep their numbers.
        {"click-cell #107 108 2,4\nclick #107 上移\n", {{"1", "a"}, {"2", "c"}, {"3", "b"}}},
        // Nothing happens at the edges.
        {"click-cell #107 108 0,4\nclick #107 上移\n", {{"1", "a"}, {"2", "c"}, {"3", "b"}}},
        {"click-cell #107 108 2,4\nclick #107 下移\n", {{"1", "a"}, {"2", "c"}, {"3", "b"}}},
        {"click-cell #107 108 0,4\nclick #107 下移\n", {{"1", "c"}, {"2", "a"}, {"3", "b"}}},
        {"click-cell #107 108 1,4\nclick #107 删除\n", {{"1", "c"}, {"2", "b"}}},
        // With nothing selected the user is asked first.
        {"click-below #107 108 4\nclick #107 删除\nmsgbox no\n", {{"1", "c"}, {"2", "b"}}},
        {"click #107 删除\nmsgbox yes\n", {}},
    };
    for (const Case& c : cases) {
        Session(c.steps);
        EXPECT_EQ(Table(2), c.expected) << c.steps;
    }
}

TEST_F(InsertProcTest, InsertRedrawsTheTableWritesTheFrameAndTheDatabaseAndCloses) {
    m_shop.Sql("INSERT INTO TbProcedure (PartNo, ProcedureIndex, ProcedureKind) VALUES ('P-1', 1, '旧工序')");
    DrawSteps({Step(L"1", L"下料", L"激光切割"), Step(L"2", L"折弯", L"数控折弯")});
    const std::vector<AcDbObjectId> before = TableRefs(L"QEV_PROC");
    Session(Opened() + "click-below #107 108 1\nmenu 2009\nclick #107 插入到文件\n");
    EXPECT_EQ(g_pDiaInsertProc, nullptr);
    EXPECT_EQ(StoredSteps(), (Rows{{"1", "下料", "激光切割"}, {"2", "折弯", "数控折弯"}, {"3", "表面处理", "喷粉"}}));
    // The unit and code of the standard process came with it.
    EXPECT_EQ(m_shop.Rows("SELECT FUnit, ProcCode FROM TbProcedure WHERE PartNo = 'P-1' AND ProcedureIndex = 3"),
              (Rows{{"件", "BM01"}}));
    const std::vector<AcDbObjectId> after = TableRefs(L"QEV_PROC");
    EXPECT_EQ(after.size(), 4u);  // a header and three rows, none of the old references
    for (AcDbObjectId id : before) EXPECT_EQ(std::count(after.begin(), after.end(), id), 0);
    EXPECT_EQ(m_shop.Value("SELECT HoleQty FROM TbComponentInfo WHERE ComponentNo = 'P-1'"), "4");
    EXPECT_NE(Transcript().find("工艺流程插入完成!"), std::string::npos);
    KeepDrawingForCheck(acdbHostApplicationServices()->workingDatabase(), "insert-proc");
    // The next run reads the table just drawn.
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    EXPECT_EQ(Table().size(), 3u);
}

TEST_F(InsertProcTest, EscapeClosesWithoutAskingAndAnEmptyTableConfirmedDeletesTheStoredSteps) {
    DrawSteps({Step(L"1", L"下料", L"激光切割")});
    m_shop.Sql("INSERT INTO TbProcedure (PartNo, ProcedureIndex, ProcedureKind) VALUES ('P-1', 1, '下料')");
    Session(Opened() + "click-cell #107 108 0,4\nclick #107 删除\nkey #107 - escape\n");
    EXPECT_EQ(g_pDiaInsertProc, nullptr);
    EXPECT_EQ(TableRefs(L"QEV_PROC").size(), 2u);
    // Emptied and inserted: a No keeps everything, a Yes erases the table and the stored steps.
    Session(Opened() + "click-cell #107 108 0,4\nclick #107 删除\nclick #107 插入到文件\nmsgbox no\n");
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    EXPECT_EQ(StoredSteps().size(), 1u);
    Session("click #107 插入到文件\nmsgbox yes\n");
    EXPECT_EQ(g_pDiaInsertProc, nullptr);
    EXPECT_TRUE(TableRefs(L"QEV_PROC").empty());
    EXPECT_TRUE(StoredSteps().empty());
}

TEST_F(InsertProcTest, AnInsertWhileAnotherDrawingIsCurrentIsRefused) {
    DrawSteps({Step(L"1", L"下料", L"激光切割")});
    AcApDocument* first = acDocManager->curDocument();
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    AcApDocument* second = arxsim::NewDocument();
    Session("click #107 插入到文件\n");
    EXPECT_NE(Transcript().find("请选择正确的图框!!!"), std::string::npos);
    EXPECT_EQ(Transcript().find("工艺流程插入完成!"), std::string::npos);
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    EXPECT_TRUE(g_pDiaInsertProc->IsWindowVisible());
    EXPECT_EQ(Table().size(), 1u);
    EXPECT_TRUE(StoredSteps().empty());
    EXPECT_TRUE(TableRefs(L"QEV_PROC").empty());  // the second drawing got nothing
    arxsim::ActivateDocument(first);
    Session("click #107 插入到文件\n");
    EXPECT_EQ(g_pDiaInsertProc, nullptr);
    EXPECT_EQ(StoredSteps(), (Rows{{"1", "下料", "激光切割"}}));
    (void)second;
}

TEST_F(InsertProcTest, AFrameEditedMeanwhileKeepsItsEditsAndTakesTheFiveValues) {
    CIni(GetModuleDir() + g_szUserConfIni).WriteValue(L"DIAFRAME", L"CheckThick", L"0");
    CIni(GetModuleDir() + g_szUserConfIni).WriteValue(L"DIAFRAME", L"UpdatePartLibrary", L"0");
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    g_pDiaInsertProc->SetDlgItemText(CDiaInsertProc::IDC_HOLEQTY, L"6");
    Session("command qev_ModifyFrame\npick 51.5,150\nclick #104 116\nsettext #104 116 新支架\nclick #104 修改\n");
    ASSERT_EQ(g_pDiaModifyFrame, nullptr);
    Session("click #107 插入到文件\nmsgbox yes\n");
    EXPECT_EQ(g_pDiaInsertProc, nullptr);
    auto values = FrameValues();
    EXPECT_EQ(values[L"PART'NAME"], L"新支架");
    EXPECT_EQ(values[L"HOLEQTY"], L"6");
    EXPECT_EQ(values[L"LEN"], L"240");
    EXPECT_EQ(m_shop.Rows("SELECT ComponentName, HoleQty FROM TbComponentInfo WHERE ComponentNo = 'P-1'"),
              (Rows{{"新支架", "6"}}));
}

TEST_F(InsertProcTest, AFrameWithoutDrawingNumberSavesNoSteps) {
    m_shop.Sql("INSERT INTO TbProcedure (PartNo, ProcedureIndex, ProcedureKind) VALUES ('', 1, '别的零件')");
    m_frame = InsertFrame(L"VOVI-A4L", AcGePoint3d(600, 150, 0), 1.0, {{L"PART'NAME", L"无号"}});
    DrawSteps({Step(L"1", L"下料", L"激光切割")});
    Session("command qev_InsertProc\npick 451.5,150\nclick #107 插入到文件\n");
    EXPECT_EQ(g_pDiaInsertProc, nullptr);
    EXPECT_NE(Transcript().find("DRAW'NO.属性值不能为空!"), std::string::npos);
    EXPECT_EQ(StoredSteps(""), (Rows{{"1", "别的零件", "<null>"}}));
    EXPECT_EQ(TableRefs(L"QEV_PROC").size(), 2u);  // the table is drawn all the same
}

TEST_F(InsertProcTest, ARowBlockThatCannotBeMadeChangesNothing) {
    DrawSteps({Step(L"1", L"下料", L"激光切割")});
    const std::vector<AcDbObjectId> drawn = TableRefs(L"QEV_PROC");
    Session(Opened() + "click-below #107 108 1\nmenu 2004\n");
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    g_pDiaInsertProc->SetDlgItemText(CDiaInsertProc::IDC_HOLEQTY, L"9");
    CIni(ConfigIniPath()).WriteValue(L"DIAPROC", L"BlkTag", L"PINCDEX;GXMC;GXNR;SB;QZSJ;DJGS;SL1;SL2;DW;BZ");
    Session("click #107 插入到文件\n");
    EXPECT_NE(Transcript().find("\n创建工艺流程图块失败!"), std::string::npos);
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    EXPECT_TRUE(g_pDiaInsertProc->IsWindowVisible());
    EXPECT_EQ(Table().size(), 2u);
    EXPECT_EQ(TableRefs(L"QEV_PROC"), drawn);
    EXPECT_EQ(FrameValues()[L"HOLEQTY"], L"4");
    EXPECT_TRUE(StoredSteps().empty());
    EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = 'P-1'"), 0);
}

TEST_F(InsertProcTest, EnterInTheCellEditorOnlyEndsTheEdit) {
    DrawSteps({Step(L"1", L"下料", L"激光切割")});
    Session(Opened() + "dblclick-cell #107 108 0,5\ntype #107 108/3000 1.5\nkey #107 108/3000 enter\n");
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    EXPECT_EQ(g_pDiaInsertProc->m_listTable.GetItemText(0, 5), L"1.5");
    EXPECT_EQ(g_pDiaInsertProc->m_listTable.GetDlgItem(IDC_CELL_EDIT), nullptr);
    EXPECT_EQ(Transcript().find("[message box"), std::string::npos);
    EXPECT_EQ(Table().size(), 1u);
    // Anywhere else Enter adds a row, which needs a process name and content.
    Session("key #107 108 enter\nmsgbox ok\n");
    EXPECT_NE(Transcript().find("工序内容与工序名称不能为空!"), std::string::npos);
    EXPECT_EQ(Table().size(), 1u);
}

TEST_F(InsertProcTest, TheClickTestUsesWhereTheClickWas) {
    DrawSteps({Step(L"1", L"", L""), Step(L"2", L"", L"")});
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    const size_t menus = afx::PopupMenus().size();
    // A double click opens the editor and shows no menu.
    Session("dblclick-cell #107 108 0,1\n");
    EXPECT_EQ(afx::PopupMenus().size(), menus);
    EXPECT_NE(g_pDiaInsertProc->m_listTable.GetDlgItem(IDC_CELL_COMBO), nullptr);  // column 1 has a value list
    Session("key #107 108/3001 escape\n");
    // The mouse moving on to column 2 of row 1 during the wait changes nothing.
    Session("click-cell #107 108 0,1\nalso +50 hover-cell #107 108 1,2\nmenu 2000\n");
    ASSERT_EQ(afx::PopupMenus().size(), menus + 1);
    EXPECT_EQ(Table(), (Rows{{"1", "下料", "激光切割"}, {"2", "", ""}}));
}

// ---- standard processes, process sets, queries and measurements ------------------------------------

class ProcMenusTest : public InsertProcTest {
protected:
    // The items of the last popup shown, as the stand-in lists them.
    static std::vector<std::wstring> LastMenu() { return afx::PopupMenus().back().items; }
    std::wstring Edit(int id) const { return g_pDiaInsertProc->GetDlgItem(id)->GetWindowTextString().GetString(); }
    std::vector<std::wstring> ListBoxItems(int id) const {
        CListBox* box = static_cast<CListBox*>(g_pDiaInsertProc->GetDlgItem(id));
        std::vector<std::wstring> items;
        for (int i = 0; i < box->GetCount(); ++i) {
            CString text;
            box->GetText(i, text);
            items.push_back(text.GetString());
        }
        return items;
    }
    // A hidden search edit typed into: its EN_CHANGE runs the picker.
    void Search(int id, const wchar_t* text) { g_pDiaInsertProc->SetDlgItemText(id, text); }
    static AcDbObjectId OnLayer(AcDbObjectId id, const wchar_t* layer) {
        GetOrCreateLayer(layer, 7);
        SetEntityLayer(id, layer);
        return id;
    }
};

TEST_F(ProcMenusTest, TheProcessMenuHoldsTheStandardProcessesByKindInTheirOrder) {
    m_shop.Sql("DELETE FROM TbStdProc;"
               "INSERT INTO TbStdProc (ProcedureKind, KindIndex, ProcedureText, TextIndex, ProcCode, UnitCode) VALUES"
               " ('cut', 1, 'laser', 2, 'C2', 'm'), ('cut', 1, 'shear', 1, 'C1', 'pc'), ('bend', NULL, 'press', 1, 'B1', 'x'),"
               " ('weld', 2, 'tig??mig', 1, 'W1', 'm')");
    Session(Opened() + "click-below #107 108 1\nmenu 2001\n");
    EXPECT_EQ(LastMenu(), (std::vector<std::wstring>{L"> cut", L"  2000 shear", L"  2001 laser", L"> weld", L"  2002 tig",
                                                      L"  2003 mig", L"> bend", L"  2004 press"}));
    // A click below the rows appends a row for the choice, with its unit and code.
    std::vector<std::vector<std::string>> expected = {{"1", "cut", "laser", "", "", "", "", "", "m", "", "C2"}};
    EXPECT_EQ(Table(11), expected);
    EXPECT_NE(Transcript().find("\n工艺:cut??laser"), std::string::npos);
}

TEST_F(ProcMenusTest, AProcessMenuStopsBeforeTheSetMenusIds) {
    // 3001 contents, a hundred to a kind (k30 holds the last one alone).
    const std::string rows = " INSERT INTO TbStdProc (ProcedureKind, KindIndex, ProcedureText, TextIndex)";
    m_shop.Sql("DELETE FROM TbStdProc;"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)" + rows +
                   " SELECT printf('k%02d', i / 100), i / 100, printf('t%04d', i), i FROM n",
               "DELETE FROM TbStdProc;" + rows +
                   " SELECT 'k' || lpad((i / 100)::text, 2, '0'), i / 100, 't' || lpad(i::text, 4, '0'), i"
                   " FROM generate_series(0, 3000) AS n(i)");
    DrawSteps({Step(L"1", L"", L"")});
    Session(Opened() + "click-cell #107 108 0,1\nmenu 4999\n");
    const std::vector<std::wstring> items = LastMenu();
    EXPECT_EQ(items.size(), 31u + 3000u);
    EXPECT_EQ(items.back(), L"> k30");  // its one content is left out
    EXPECT_EQ(items[items.size() - 2], L"  4999 t2999");
    EXPECT_EQ(Table(), (Rows{{"1", "k29", "t2999"}}));
}

TEST_F(ProcMenusTest, TheSetMenuAppendsASetsStepsOrEmptiesTheTable) {
    DrawSteps({Step(L"1", L"下料", L"剪板")});
    Session(Opened() + "click-cell #107 108 0,0\nmenu 5003\n");
    EXPECT_EQ(LastMenu(), (std::vector<std::wstring>{L"5000 清除所有工艺", L"5001 -", L"5002 钣金标准件", L"5003 焊接组件",
                                                      L"5004 仅下料"}));
    EXPECT_EQ(Table(), (Rows{{"1", "下料", "剪板"}, {"2", "焊接", "氩弧焊"}, {"3", "表面处理", "喷粉"}}));
    EXPECT_EQ(g_pDiaInsertProc->m_listTable.GetItemText(1, 10), L"HJ01");
    Session("click-cell #107 108 0,0\nmenu 5001\n");
    EXPECT_EQ(Table().size(), 3u);
    Session("click-cell #107 108 0,0\nmenu 5000\n");
    EXPECT_TRUE(Table().empty());
}

TEST_F(ProcMenusTest, ThePickersSearchNamesAndInitialsWithinTheChosenKind) {
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    Search(CDiaInsertProc::IDC_KIND_SEARCH, L"xl");
    EXPECT_EQ(ListBoxItems(166), (std::vector<std::wstring>{L"下料"}));
    EXPECT_EQ(ListBoxItems(167), (std::vector<std::wstring>{L"激光切割", L"剪板"}));
    EXPECT_EQ(ListBoxItems(110), (std::vector<std::wstring>{L"光纤激光机3015", L"LASER-2"}));
    EXPECT_EQ(Edit(175), L"XL01");
    EXPECT_EQ(Edit(126), L"米");
    // Initials of contents of other kinds (数控冲孔, 数控折弯) do not count.
    Search(CDiaInsertProc::IDC_TEXT_SEARCH, L"SK");
    EXPECT_TRUE(ListBoxItems(167).empty());
    Search(CDiaInsertProc::IDC_TEXT_SEARCH, L"JB");
    EXPECT_EQ(ListBoxItems(167), (std::vector<std::wstring>{L"剪板"}));
    EXPECT_EQ(ListBoxItems(110), (std::vector<std::wstring>{L"剪板机"}));
    // Enter builds a row from the picked values.
    Session("key #107 - enter\n");
    EXPECT_EQ(Table(11), (Rows{{"1", "下料", "剪板", "剪板机", "", "", "", "", "刀", "", "XL02"}}));
}

TEST_F(ProcMenusTest, APartsStepsAreTakenOverFromTheQuery) {
    m_shop.Sql("INSERT INTO TbProcedure (PartNo, ProcedureIndex, ProcedureKind, ProcedureText, FSingTime) VALUES"
               " ('P-10001', 2, '折弯', '数控折弯', '1.5.'), ('P-10001', 1, '下料', '激光切割', '2')");
    Session(Opened() + "click #107 4\nclick #107 3\nmsgbox ok\n");
    EXPECT_TRUE(Table().empty());  // nothing queried yet
    EXPECT_NE(Transcript().find("请先查询零件工艺信息!"), std::string::npos);
    Session("click #107 100\nsettext #107 100 安装支架\nclick #107 107\nclick-cell #107 109 0,0\nclick #107 4\n");
    EXPECT_EQ(Table(6), (Rows{{"1", "下料", "激光切割", "", "", "2"}, {"2", "折弯", "数控折弯", "", "", "1.5"}}));
}

TEST_F(ProcMenusTest, MeasuringThePartFillsTheFiveValues) {
    {
        CDocLock lock;
        CreateRectangle(AcGePoint2d(100, 100), AcGePoint2d(220, 180));
        CreateCircle(AcGePoint3d(120, 120, 0), 5);
        CreateCircle(AcGePoint3d(200, 120, 0), 5);
        CreateRotatedDim(AcGePoint3d(100, 100, 0), AcGePoint3d(220, 100, 0), AcGePoint3d(160, 90, 0), 0, L"120", {});
        CreateRotatedDim(AcGePoint3d(220, 100, 0), AcGePoint3d(220, 180, 0), AcGePoint3d(230, 140, 0), GetPI() / 2,
                         L"", {});
        CreateRotatedDim(AcGePoint3d(100, 100, 0), AcGePoint3d(220, 180, 0), AcGePoint3d(160, 160, 0), GetPI() / 4,
                         L"500", {});
        for (int i = 0; i < 5; ++i)
            OnLayer(CreateLine(AcGePoint3d(110 + 5 * i, 130, 0), AcGePoint3d(110 + 5 * i, 170, 0)), L"bend");
    }
    // A lines-per-bend that is no number counts 2 lines a bend.
    CIni(ConfigIniPath()).WriteValue(L"DIAPROC", L"BendLineLayerQty", L"bend;x");
    Session(Opened() + "click #107 169\ncancel\n");
    // Nothing selected: the values read from the frame stay; the bends are counted.
    const std::pair<int, const wchar_t*> kept[] = {{165, L"240"}, {176, L"160"}, {177, L"800"}, {179, L"4"}, {178, L"2"}};
    for (const auto& [id, text] : kept) EXPECT_EQ(Edit(id), text) << id;
    Session("click #107 169\nselect-window 90,80,240,190\n");
    const double perimeter = 2 * (120 + 80) + 2 * (2 * GetPI() * 5);
    CString whole;
    whole.Format(L"%.0f", perimeter);
    EXPECT_EQ(Edit(165), L"120.00");
    EXPECT_EQ(Edit(176), L"80.00");
    EXPECT_EQ(Edit(177), whole.GetString());
    EXPECT_EQ(Edit(179), L"3");  // the outline counts too
    EXPECT_TRUE(g_pDiaInsertProc->IsWindowVisible());
}

// The bends are counted in the frame's window: a frame scaled unevenly
// since the dialog opened is refused before the selection, the five values
// as they were.
TEST_F(ProcMenusTest, MeasuringInAFrameNotStandingAsDrawnIsRefused) {
    Session(Opened());
    SetStance(m_frame, 0, AcGeScale3d(1, 2, 1));
    const size_t boxes = win::MessageBoxes().size();
    Session("click #107 169\nmsgbox ok\n");
    ASSERT_EQ(win::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(win::MessageBoxes().back().text, std::wstring(g_szFrameNotUpright) + L"\n未进行测量。");
    EXPECT_EQ(Transcript().find("框选所有下料图元"), std::string::npos);
    const std::pair<int, const wchar_t*> kept[] = {{165, L"240"}, {176, L"160"}, {177, L"800"}, {179, L"4"}, {178, L"2"}};
    for (const auto& [id, text] : kept) EXPECT_EQ(Edit(id), text) << id;
    EXPECT_TRUE(g_pDiaInsertProc->IsWindowVisible());
}

TEST_F(ProcMenusTest, TheCopyButtonsWriteTheQuantitiesOfTheFirstSelectedRow) {
    DrawSteps({Step(L"1", L"", L""), Step(L"2", L"", L"")});
    Session(Opened() + "click #107 139\nmsgbox ok\n");
    EXPECT_NE(Transcript().find("请先选择要修改数量的工艺信息!"), std::string::npos);
    Session("click-cell #107 108 0,1\nmenu 2000\nclick-cell #107 108 1,4 ctrl\nclick #107 139\n");
    std::vector<std::vector<std::string>> expected = {{"1", "下料", "激光切割", "", "", "", "800", "4", "米", "", "XL01"},
                                                      {"2", "", "", "", "", "", "", "", "", "", ""}};
    EXPECT_EQ(Table(11), expected);
    Session("click #107 140\n");
    EXPECT_EQ(g_pDiaInsertProc->m_listTable.GetItemText(0, 6), L"2");
    EXPECT_EQ(g_pDiaInsertProc->m_listTable.GetItemText(0, 8), L"米");
}

TEST_F(ProcMenusTest, TheCountButtonCountsBendLinesOrTheCut) {
    std::vector<AcDbObjectId> lines;
    {
        CDocLock lock;
        for (int i = 0; i < 7; ++i)
            lines.push_back(OnLayer(CreateLine(AcGePoint3d(100 + 5 * i, 100, 0), AcGePoint3d(100 + 5 * i, 140, 0)), L"BEND"));
    }
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    Search(CDiaInsertProc::IDC_KIND_SEARCH, L"折弯");
    Session("sendcommand #107 105\nselect-window 90,90,140,150\n");
    EXPECT_NE(Transcript().find("共选择了7根BEND层的线条, 合计3个折弯!"), std::string::npos);
    EXPECT_EQ(Edit(164), L"3");
    EXPECT_EQ(Edit(171), L"");
    EXPECT_TRUE(g_pDiaInsertProc->IsWindowVisible());
}

}  // namespace

namespace {

TEST_F(ProcMenusTest, TheDataExportReplacesTheTableWithALookedUpPartsSteps) {
    DrawSteps({Step(L"1", L"包装", L"装箱")});
    Session(Opened() + "sendcommand #107 170\ntick 工艺流程查询 156\nclick 工艺流程查询 105\n"
                       "click-cell 工艺流程查询 108 0,1\nclick 工艺流程查询 1\n");
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    EXPECT_EQ(Table(6), (Rows{{"1", "下料", "激光切割", "光纤激光机3015", "10", "1.5"},
                              {"2", "折弯", "数控折弯", "折弯机100T", "15", "0.5"}}));
    // Cancelled, the table stays.
    Session("sendcommand #107 170\nclose 工艺流程查询\n");
    EXPECT_EQ(Table().size(), 2u);
}

TEST_F(InsertProcTest, UntickedTheInsertWritesOnlyTheDrawingAndTheSettingsOfTheOpening) {
    Session(Opened());
    ASSERT_NE(g_pDiaInsertProc, nullptr);
    g_pDiaInsertProc->SetDlgItemText(CDiaInsertProc::IDC_BENDQTY, L"5");
    // ColDlg was "0" at opening; collapsing the panel records "1" at once.
    Session("tick #107 127\nclick #107 106\n");
    CIni user(GetModuleDir() + g_szUserConfIni);
    EXPECT_EQ(user.ReadValue(L"DIAPROC", L"ColDlg", L""), L"1");
    Session("click #107 插入到文件\nmsgbox yes\n");
    EXPECT_EQ(g_pDiaInsertProc, nullptr);
    EXPECT_EQ(user.ReadValue(L"DIAPROC", L"DataStat", L""), L"0");
    EXPECT_EQ(user.ReadValue(L"DIAPROC", L"ColDlg", L""), L"0");
    EXPECT_EQ(FrameValues()[L"BENDQTY"], L"5");
    EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = 'P-1'"), 0);
    EXPECT_EQ(Transcript().find("写入数据库"), std::string::npos);
}

}  // namespace
