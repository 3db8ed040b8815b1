// The three row-table dialogs through the host: the parts list, the weld
// components and the process flow without times. What they share (the
// insert into the frame and the database, Enter in a cell editor, the
// frame's drawing at insert, the row block made before the old table is
// erased, rows never written under an empty drawing number), then each
// dialog's own rows.
#include <sstream>

#include "DbFixture.h"
#include "DiaInsertDetail.h"
#include "DiaInsertWeld.h"
#include "DiaProc.h"
#include "DialogRegistry.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TableDialogs.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "ado/adosim.h"
#include "afx/CMenu.h"
#include "afx/user.h"
#include "arx/session.h"

namespace {

using Cells = std::vector<std::vector<std::string>>;

// One dialog as a session drives it.
struct DialogCase {
    const char* name;
    const char* command;
    const char* dlg;             // the dialog in a script step
    ModelessDialogIndex index;
    const TableKind* kind;
    const char* addRow;          // script lines that add one row
    const char* table;           // its database table
    int step;                    // TbMaterial's Step, 0 for TbProcedure
};

const DialogCase kCases[] = {
    {"parts list", "qev_InsertDetail", "#108", kDiaInsertDetail, &kDetailTable,
     "click-below #108 108 1\nmenu 2001\n", "TbMaterial", 3},
    {"weld", "qev_InsertWeld", "#106", kDiaInsertWeld, &kWeldTable,
     "click #106 137\ntype #106 137 W-1\nclick #106 添加\n", "TbMaterial", 2},
    {"process without times", "qev_InsertProcNoTime", "#103", kDiaProc, &kProcNoTimeTable,
     "choose #103 100 #0\nclick #103 添加\n", "TbProcedure", 0},
};

class TableDialogsTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // An A4 landscape frame centred at (200, 150): its left edge is x = 51.5.
        m_frame = InsertFrame(L"VOVI-A4L", AcGePoint3d(200, 150, 0), 1.0,
                              {{L"DRAW'NO.", L"M-1"}, {L"PART'NAME", L"支架"}});
    }
    void Session(const std::string& lines) {
        std::istringstream in(lines);
        std::string error;
        EXPECT_TRUE(m_host.RunScript(in, "test", error)) << error;
    }
    static std::string Open(const DialogCase& c, const char* pick = "51.5,150") {
        return std::string("command ") + c.command + "\npick " + pick + "\n";
    }
    static bool IsOpen(const DialogCase& c) { return ModelessDialog(c.index).IsOpen(); }
    static CWnd* Dialog(const DialogCase& c) {
        switch (c.index) {
        case kDiaInsertDetail: return g_pDiaInsertDetail;
        case kDiaInsertWeld: return g_pDiaInsertWeld;
        default: return g_pDiaProc;
        }
    }
    static CListCtrl* List(const DialogCase& c, int id = 108) {
        return static_cast<CListCtrl*>(Dialog(c)->GetDlgItem(id));
    }
    static Cells GridCells(CListCtrl* list) {
        Cells cells;
        const int columns = list->GetHeaderCtrl()->GetItemCount();
        for (int r = 0; r < list->GetItemCount(); ++r) {
            cells.emplace_back();
            for (int c = 0; c < columns; ++c) cells.back().push_back(win::ToUtf8(list->GetItemText(r, c).GetString()));
        }
        return cells;
    }
    std::string PartRows(const DialogCase& c, const std::string& columns, const std::string& partNo = "M-1") const {
        std::string sql = "SELECT " + columns + " FROM " + c.table + " WHERE PartNo = '" + partNo + "'";
        if (c.step) sql += " AND Step = " + std::to_string(c.step);
        std::string text;
        // In the order written: each table's identity column counts up.
        for (const auto& row : m_shop.Rows(sql + (c.step ? " ORDER BY MaterialID" : " ORDER BY Procedureid"))) {
            for (const auto& cell : row) text += cell + ",";
            text += "|";
        }
        return text;
    }
    int AllRows() const {
        return m_shop.Count("SELECT count(*) FROM TbMaterial") + m_shop.Count("SELECT count(*) FROM TbProcedure");
    }
    bool Printed(const std::string& text) const { return Transcript().find(text) != std::string::npos; }

    ShopDb m_shop;
    AcDbObjectId m_frame;
};

// ---- what the three share ------------------------------------------------------------------

TEST_F(TableDialogsTest, EnterInTheCellEditorCommitsTheCellAndAddsNoRow) {
    for (const DialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string d = c.dlg;
        Session(Open(c) + c.addRow);
        ASSERT_TRUE(IsOpen(c));
        ASSERT_EQ(List(c)->GetItemCount(), 1);
        Session("dblclick-cell " + d + " 108 0,2\ntype " + d + " 108/3000 去毛刺\nkey " + d + " 108/3000 enter\n");
        EXPECT_EQ(win::ToUtf8(List(c)->GetItemText(0, 2).GetString()), "去毛刺");
        EXPECT_EQ(List(c)->GetItemCount(), 1);
        // Enter elsewhere still adds a row (or says why it cannot).
        ModelessDialog(c.index).End();
    }
}

TEST_F(TableDialogsTest, AnInsertWithAnotherDrawingCurrentChangesNothing) {
    for (const DialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        arxsim::ActivateDocument(acDocManager->document(m_frame.database()));
        Session(Open(c) + c.addRow);
        ASSERT_TRUE(IsOpen(c));
        AcApDocument* other = arxsim::NewDocument();
        const int rows = AllRows();
        Session(std::string("click ") + c.dlg + " 插入到文件\n");
        EXPECT_TRUE(Printed("\n请选择正确的图框!!!"));
        EXPECT_TRUE(IsOpen(c));
        EXPECT_TRUE(Dialog(c)->IsWindowVisible());
        EXPECT_EQ(List(c)->GetItemCount(), 1);
        EXPECT_EQ(AllRows(), rows);
        EXPECT_TRUE(TableRefs(c.kind->block).empty());  // nothing drawn in either drawing
        arxsim::ActivateDocument(acDocManager->document(m_frame.database()));
        EXPECT_TRUE(TableRefs(c.kind->block).empty());
        ModelessDialog(c.index).End();
        arxsim::CloseDocument(other);
    }
}

TEST_F(TableDialogsTest, ARowBlockThatCannotBeMadeLeavesTheOldTableAndTheDatabase) {
    for (const DialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DrawTable(m_frame, *c.kind, NumberedRows(2, 6)));
        const size_t drawn = TableRefs(c.kind->block).size();
        m_shop.Sql(std::string("INSERT INTO ") + c.table + " (PartNo" + (c.step ? ", Step" : "") + ") VALUES ('M-1'" +
                   (c.step ? ", " + std::to_string(c.step) : "") + ")");
        const std::string before = PartRows(c, "*");
        Session(Open(c) + c.addRow);
        ASSERT_EQ(List(c)->GetItemCount(), 3);
        CIni config(GetModuleDir() + g_szConfigIni);
        const CString prompts = config.ReadValue(c.kind->section, L"BlkPrompt", L"");
        config.WriteValue(c.kind->section, L"BlkPrompt", L"序号");
        Session(std::string("click ") + c.dlg + " 插入到文件\n");
        config.WriteValue(c.kind->section, L"BlkPrompt", prompts);
        EXPECT_TRUE(Printed(std::string("\n") + win::ToUtf8(c.kind->failText)));
        EXPECT_EQ(TableRefs(c.kind->block).size(), drawn);
        EXPECT_EQ(PartRows(c, "*"), before);
        ASSERT_TRUE(IsOpen(c));
        EXPECT_TRUE(Dialog(c)->IsWindowVisible());
        EXPECT_EQ(List(c)->GetItemCount(), 3);
        ModelessDialog(c.index).End();
        for (AcDbObjectId id : TableRefs(c.kind->block)) EraseEntity(id);
    }
}

// Settings that would put the table where no reading finds it again, and
// tables that do not fit their frame: refused with a message saying why,
// before anything is drawn, erased or written.
TEST_F(TableDialogsTest, ATableThatWouldNotLieInsideItsFrameIsRefusedBeforeAnythingChanges) {
    struct Setting {
        const char* name;
        const wchar_t* file;  // Config.ini or BlockLocation.ini
        const wchar_t* section;  // null: the table's own section
        const wchar_t* key;
        const wchar_t* value;
        int rows;            // rows in the grid
        const wchar_t* box;  // what the message says
    };
    const Setting settings[] = {
        {"negative width", g_szConfigIni, nullptr, L"BlkWidth", L"-20;20;40;10;12;16", 3, L"的 BlkWidth 设置无效"},
        {"zero width", g_szConfigIni, nullptr, L"BlkWidth", L"0;0;0;0;0;0", 3, L"的 BlkWidth 设置无效"},
        {"huge width", g_szConfigIni, nullptr, L"BlkWidth", L"2147483647;20;40;10;12;16", 3, L"的 BlkWidth 设置无效"},
        {"left of 0", g_szBlockLocationIni, L"VOVI-A4L", L"LEFT", L"0", 3, L"[VOVI-A4L] 的 LEFT 设置无效"},
        {"right NaN", g_szBlockLocationIni, L"VOVI-A4L", L"RIGHT", L"nan", 3, L"[VOVI-A4L] 的 RIGHT 设置无效"},
        {"negative top", g_szBlockLocationIni, L"VOVI-A4L", L"TOP", L"-105", 3, L"[VOVI-A4L] 的 TOP 设置无效"},
        {"bottom infinite", g_szBlockLocationIni, L"VOVI-A4L", L"BOTTOM", L"1e999", 3, L"[VOVI-A4L] 的 BOTTOM 设置无效"},
        {"more rows than the frame holds", g_szConfigIni, nullptr, L"Rows", L"7", 40, L"40 行的表格超出图框"},
    };
    for (const DialogCase& c : kCases) {
        for (const Setting& t : settings) {
            SCOPED_TRACE(std::string(c.name) + ": " + t.name);
            ASSERT_TRUE(DrawTable(m_frame, *c.kind, NumberedRows(2, 6)));
            m_shop.Sql(std::string("INSERT INTO ") + c.table + " (PartNo" + (c.step ? ", Step" : "") +
                       ") VALUES ('M-1'" + (c.step ? ", " + std::to_string(c.step) : "") + ")");
            const std::string before = PartRows(c, "*");
            Session(Open(c));
            ASSERT_EQ(List(c)->GetItemCount(), 2);
            List(c)->DeleteAllItems();
            for (int r = 0; r < t.rows; ++r) List(c)->InsertItem(r, RowNumberCode(r));

            CIni ini(GetModuleDir() + t.file);
            const CString section = t.section ? t.section : c.kind->section;
            const CString kept = ini.ReadValue(section, t.key, L"");
            ini.WriteValue(section, t.key, t.value);
            const size_t boxes = win::MessageBoxes().size();
            Session(std::string("click ") + c.dlg + " 插入到文件\nmsgbox ok\n");
            ini.WriteValue(section, t.key, kept);

            ASSERT_EQ(win::MessageBoxes().size(), boxes + 1);
            EXPECT_NE(win::MessageBoxes().back().text.find(t.box), std::wstring::npos)
                << win::ToUtf8(win::MessageBoxes().back().text);
            EXPECT_NE(win::MessageBoxes().back().text.find(L"表格未插入"), std::wstring::npos);
            EXPECT_EQ(TableRefs(c.kind->block).size(), 3u);
            EXPECT_EQ(PartRows(c, "*"), before);
            ASSERT_TRUE(IsOpen(c));
            EXPECT_TRUE(Dialog(c)->IsWindowVisible());
            EXPECT_EQ(List(c)->GetItemCount(), t.rows);
            ModelessDialog(c.index).End();
            for (AcDbObjectId id : TableRefs(c.kind->block)) EraseEntity(id);
            m_shop.Sql(std::string("DELETE FROM ") + c.table);
        }
    }
}

// A frame turned, mirrored or scaled unevenly: its table points miss its
// drawing. No dialog opens on it; one opened before the frame was turned
// refuses its insert before anything is drawn, erased or written.
TEST_F(TableDialogsTest, AFrameNotStandingAsDrawnGetsNoTable) {
    const double pi = 3.14159265358979323846;
    const struct {
        const char* name;
        double rotation;
        AcGeScale3d scale;
        const char* pick;  // the sheet's left edge as it now stands
    } stances[] = {
        {"turned", pi / 2, AcGeScale3d(1), "200,1.5"},
        {"mirrored", 0, AcGeScale3d(-1, 1, 1), "348.5,150"},
        {"scaled unevenly", 0, AcGeScale3d(1, 1.5, 1), "51.5,150"},
    };
    const std::string refusal = win::ToUtf8(g_szFrameNotUpright);
    for (const DialogCase& c : kCases) {
        for (const auto& stance : stances) {
            SCOPED_TRACE(std::string(c.name) + ": " + stance.name);
            ASSERT_TRUE(DrawTable(m_frame, *c.kind, NumberedRows(2, 6)));
            m_shop.Sql(std::string("INSERT INTO ") + c.table + " (PartNo" + (c.step ? ", Step" : "") +
                       ") VALUES ('M-1'" + (c.step ? ", " + std::to_string(c.step) : "") + ")");
            const std::string before = PartRows(c, "*");

            SetStance(m_frame, stance.rotation, stance.scale);
            const size_t said = CountOf(Transcript(), "\n" + refusal);
            Session(Open(c, stance.pick));
            EXPECT_FALSE(IsOpen(c));
            EXPECT_EQ(CountOf(Transcript(), "\n" + refusal), said + 1);

            SetStance(m_frame, 0, AcGeScale3d(1));
            Session(Open(c) + c.addRow);
            ASSERT_TRUE(IsOpen(c));
            SetStance(m_frame, stance.rotation, stance.scale);
            const size_t boxes = win::MessageBoxes().size();
            Session(std::string("click ") + c.dlg + " 插入到文件\nmsgbox ok\n");
            ASSERT_EQ(win::MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(win::ToUtf8(win::MessageBoxes().back().text), refusal + "\n表格未插入。");
            EXPECT_EQ(TableRefs(c.kind->block).size(), 3u);
            EXPECT_EQ(PartRows(c, "*"), before);
            ASSERT_TRUE(IsOpen(c));
            EXPECT_EQ(List(c)->GetItemCount(), 3);
            ModelessDialog(c.index).End();
            SetStance(m_frame, 0, AcGeScale3d(1));
            for (AcDbObjectId id : TableRefs(c.kind->block)) EraseEntity(id);
            m_shop.Sql(std::string("DELETE FROM ") + c.table);
        }
    }
}

// Rows the dialog did not show are neither erased nor replaced: one standing
// across the frame's border, one drawn into the frame after the dialog opened.
TEST_F(TableDialogsTest, RowsTheDialogDidNotShowStopTheInsert) {
    const DialogCase& c = kCases[0];  // the parts list
    ASSERT_TRUE(DrawTable(m_frame, *c.kind, NumberedRows(2, 6)));
    // The frame spans x 51.5 to 348.5: a row across its left edge.
    ASSERT_TRUE(DrawTableAt(*c.kind, NumberedRows(1, 6), AcGePoint3d(80, 200, 0)));
    Session(Open(c));
    ASSERT_EQ(List(c)->GetItemCount(), 2);
    Session(std::string("click ") + c.dlg + " 插入到文件\nmsgbox ok\n");
    EXPECT_NE(win::MessageBoxes().back().text.find(L"图框边线上有本表格的行"), std::wstring::npos);
    EXPECT_EQ(TableRefs(c.kind->block).size(), 5u);
    EXPECT_TRUE(IsOpen(c));
    ModelessDialog(c.index).End();

    for (AcDbObjectId id : TableRefs(c.kind->block)) EraseEntity(id);
    ASSERT_TRUE(DrawTable(m_frame, *c.kind, NumberedRows(2, 6)));
    Session(Open(c));
    ASSERT_TRUE(DrawTableAt(*c.kind, NumberedRows(1, 6), AcGePoint3d(200, 150, 0)));
    Session(std::string("click ") + c.dlg + " 插入到文件\nmsgbox ok\n");
    EXPECT_NE(win::MessageBoxes().back().text.find(L"图框内的表格与打开对话框时不同"), std::wstring::npos);
    EXPECT_EQ(TableRefs(c.kind->block).size(), 5u);
    ModelessDialog(c.index).End();
}

// A drawing keeps its row block: when BlkWidth has since been made
// narrower, a weld table running on into a second column would lay it over
// the first. Refused, saying why; narrow enough to stay in one column, drawn.
TEST_F(TableDialogsTest, FurtherColumnsThatWouldOverlapTheFirstAreRefused) {
    const DialogCase& c = kCases[1];  // the weld table, which runs on to the left
    ASSERT_TRUE(DrawTable(m_frame, *c.kind, NumberedRows(2, 6)));
    CIni(GetModuleDir() + g_szConfigIni).WriteValue(c.kind->section, L"BlkWidth", L"3;9;9;4;3;4");
    Session(Open(c));
    ASSERT_EQ(List(c)->GetItemCount(), 2);
    for (int r = 2; r < 8; ++r) List(c)->InsertItem(r, RowNumberCode(r));
    Session(std::string("click ") + c.dlg + " 插入到文件\nmsgbox ok\n");
    EXPECT_NE(win::MessageBoxes().back().text.find(L"续列会与前一列重叠"), std::wstring::npos)
        << win::ToUtf8(win::MessageBoxes().back().text);
    EXPECT_EQ(TableRefs(c.kind->block).size(), 3u);
    ASSERT_TRUE(IsOpen(c));
    for (int r = 7; r >= 6; --r) List(c)->DeleteItem(r);
    Session(std::string("click ") + c.dlg + " 插入到文件\n");
    EXPECT_FALSE(IsOpen(c));
    EXPECT_EQ(TableRefs(c.kind->block).size(), 7u);
}

TEST_F(TableDialogsTest, AFrameWithoutDrawingNumberWritesNoRows) {
    // A second frame, to the right, without a drawing number: left edge x = 451.5.
    InsertFrame(L"VOVI-A4L", AcGePoint3d(600, 150, 0), 1.0, {{L"PART'NAME", L"无号"}});
    for (const DialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const int rows = AllRows();
        const int frames = m_shop.Count("SELECT count(*) FROM TbComponentInfo");
        Session(Open(c, "451.5,150") + c.addRow + "click " + c.dlg + " 插入到文件\n");
        EXPECT_FALSE(IsOpen(c));
        EXPECT_TRUE(Printed("\nDRAW'NO.属性值不能为空!"));
        EXPECT_EQ(AllRows(), rows);
        EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo"), frames);
        EXPECT_EQ(TableRefs(c.kind->block).size(), 2u);  // the drawing keeps the new table
    }
}

// ---- the parts list ----------------------------------------------------------------------------------

const DialogCase& Detail() { return kCases[0]; }
const DialogCase& Weld() { return kCases[1]; }
const DialogCase& Proc() { return kCases[2]; }

// The process tables with and without times both stand at ProcIns: one
// drawn over the other would leave neither readable. The insert names the
// table in its way and changes nothing; tables that only stand side by side
// (the shipped places) are drawn.
TEST_F(TableDialogsTest, ATableOverAnotherTableIsRefusedNamingIt) {
    ASSERT_TRUE(DrawTable(m_frame, kProcTable, NumberedRows(3, 11)));
    m_shop.Sql("INSERT INTO TbProcedure (PartNo, ProcedureKind) VALUES ('M-1', '折弯')");
    const std::string before = PartRows(Proc(), "*");
    Session(Open(Proc()) + Proc().addRow);
    ASSERT_TRUE(IsOpen(Proc()));
    const size_t boxes = win::MessageBoxes().size();
    Session("click #103 插入到文件\nmsgbox ok\n");
    ASSERT_EQ(win::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(win::ToUtf8(win::MessageBoxes().back().text),
              "表格会压在图框内的工艺流程表(QEV_PROC)上,表格未插入!\n"
              "请先删除或移开该表格,或检查 BlockLocation.ini 的表格位置。");
    EXPECT_TRUE(TableRefs(L"QEV_PROCNOTIME").empty());
    EXPECT_EQ(TableRefs(L"QEV_PROC").size(), 4u);
    EXPECT_EQ(PartRows(Proc(), "*"), before);
    ASSERT_TRUE(IsOpen(Proc()));
    ModelessDialog(Proc().index).End();

    // Beside the process table, the parts list and the weld table go in.
    for (const DialogCase* c : {&Detail(), &Weld()}) {
        SCOPED_TRACE(c->name);
        Session(Open(*c) + c->addRow + "click " + c->dlg + " 插入到文件\n");
        EXPECT_FALSE(IsOpen(*c));
        EXPECT_EQ(TableRefs(c->kind->block).size(), 2u);
    }
}

TEST_F(TableDialogsTest, ThePartsListIsDrawnAndReplacesOnlyItsOwnRows) {
    m_shop.Sql("INSERT INTO TbMaterial (PartNo, Step, Fcode) VALUES ('M-1', 3, 'X'), ('M-1', 2, '00')");
    Session(Open(Detail()) + "click-below #108 108 1\nmenu 2001\nclick-below #108 108 1\nmenu 2002\n"
                             "click-below #108 108 2\nclick #108 插入到文件\n");
    EXPECT_FALSE(IsOpen(Detail()));
    EXPECT_TRUE(Printed("\n明细栏插入完成!\n"));
    EXPECT_EQ(TableRefs(L"QEV_DETAILS").size(), 3u);  // the header and two rows
    // Empty cells go to the database as NULL, not as empty texts.
    EXPECT_EQ(PartRows(Detail(), "Fcode, MatNo, Qty"), "A,压铆,<null>,|B,攻丝,<null>,|");
    EXPECT_EQ(PartRows(Weld(), "Fcode"), "00,|");
    EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = 'M-1'"), 1);

    // The next run reads the drawn table back; a row deleted there goes from both.
    Session(Open(Detail()));
    EXPECT_EQ(GridCells(List(Detail())), (Cells{{"A", "压铆", "", "", "", ""}, {"B", "攻丝", "", "", "", ""}}));
    Session("click-cell #108 108 0,0\nclick #108 删除\nclick #108 插入到文件\n");
    EXPECT_EQ(TableRefs(L"QEV_DETAILS").size(), 2u);
    EXPECT_EQ(PartRows(Detail(), "Fcode, MatNo"), "A,攻丝,|");
}

TEST_F(TableDialogsTest, AnInsertDispatchedDuringTheClickWaitEndsTheDialogAndShowsNoMenu) {
    Session(Open(Detail()) + "click-below #108 108 1\nmenu 2001\n");
    const size_t menus = afx::PopupMenus().size();
    Session("click-cell #108 108 0,1\nalso +50 click #108 插入到文件\n");
    EXPECT_FALSE(IsOpen(Detail()));
    EXPECT_EQ(afx::PopupMenus().size(), menus);
    EXPECT_TRUE(Printed("\n明细栏插入完成!\n"));
    EXPECT_EQ(TableRefs(L"QEV_DETAILS").size(), 2u);
}

TEST_F(TableDialogsTest, TheWorkTypeMenuTakesItsRowAndPlaceFromTheClick) {
    Session(Open(Detail()) + "click-below #108 108 1\nmenu 2001\nclick-below #108 108 1\nmenu 2001\n");
    CListCtrl* list = List(Detail());
    CRect first, second;
    list->GetSubItemRect(0, 1, LVIR_LABEL, first);
    list->GetSubItemRect(0, 2, LVIR_LABEL, second);
    // A click on row 0, column 1; during the wait the mouse moves on to column 2.
    afx::user::MoveCursorTo(list->m_hWnd, first.CenterPoint());
    afx::user::QueueInput(list->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.CenterPoint().x, first.CenterPoint().y), 0);
    afx::user::QueueInput(list->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(first.CenterPoint().x, first.CenterPoint().y), 0);
    afx::user::MoveCursorTo(list->m_hWnd, second.CenterPoint());
    afx::user::QueueInput(list->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(second.CenterPoint().x, second.CenterPoint().y), 50);
    afx::user::MenuChoice(2002);
    afx::user::RunMainLoop();
    ASSERT_EQ(afx::PopupMenus().size(), 3u);
    CPoint expected = first.CenterPoint();
    list->ClientToScreen(&expected);
    EXPECT_EQ(afx::PopupMenus().back().point.x, expected.x);
    EXPECT_EQ(afx::PopupMenus().back().point.y, expected.y);
    EXPECT_EQ(GridCells(list)[0][1], "攻丝");
    EXPECT_EQ(GridCells(list)[1][1], "压铆");
    EXPECT_EQ(g_pDiaInsertDetail->GetDlgItem(105)->GetWindowTextString(), L">");  // the panel stays folded
}

TEST_F(TableDialogsTest, TheWorkTypeMenu) {
    Session(Open(Detail()) + "click-below #108 108 1\nmenu dismiss\n");
    ASSERT_FALSE(afx::PopupMenus().empty());
    EXPECT_EQ(afx::PopupMenus().back().items,
              (std::vector<std::wstring>{L"9998 新增空白行", L"1000 -", L"2001 压铆", L"2002 攻丝", L"2003 沉孔",
                                         L"2004 拉铆", L"2005 焊接", L"1000 -", L"9999 显示查询面板"}));
    EXPECT_EQ(List(Detail())->GetItemCount(), 0);
    // "-" changes nothing; "新增空白行" adds a row with only its code; "显示查询面板" unfolds the panel.
    Session("click-below #108 108 1\nmenu 1000\nclick-below #108 108 1\nmenu 9998\nclick-below #108 108 1\nmenu 9999\n");
    EXPECT_EQ(GridCells(List(Detail())), (Cells{{"A", "", "", "", "", ""}}));
    EXPECT_EQ(g_pDiaInsertDetail->GetDlgItem(105)->GetWindowTextString(), L"<");
}

TEST_F(TableDialogsTest, ADoubleClickBesideTheResultsIsRefusedAndChangesNothing) {
    struct Case {
        const DialogCase& dialog;
        std::string setUp;   // rows, a clicked row, the panel unfolded and a query run
        const char* collapse;
    } cases[] = {
        {Detail(), "click-below #108 108 1\nmenu 2001\nclick #108 105\nclick #108 101\nsettext #108 101 P-10001\n"
                  "click #108 查询\n", "105"},
        {Weld(), std::string(Weld().addRow) + "click-cell #106 108 0,1\nclick #106 106\nclick #106 查询\n", "106"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.name);
        const std::string d = c.dialog.dlg;
        Session(Open(c.dialog) + c.setUp);
        ASSERT_GT(List(c.dialog, 109)->GetItemCount(), 0);
        const Cells before = GridCells(List(c.dialog));
        Session("dblclick-below " + d + " 109 0\nmsgbox ok\n");
        EXPECT_TRUE(Printed("请先查询零件信息!"));
        EXPECT_EQ(GridCells(List(c.dialog)), before);
        EXPECT_EQ(Dialog(c.dialog)->GetDlgItem(atoi(c.collapse))->GetWindowTextString(), L"<");
        ModelessDialog(c.dialog.index).End();
    }
}

TEST_F(TableDialogsTest, RowCodesFollowThePositionsAfterDeletingAndMoving) {
    // Row A from the menu, 19 more by Enter in the table, then a blank one.
    std::string add = "click-below #108 108 1\nmenu 2001\nclick-cell #108 108 0,0\n";
    for (int i = 0; i < 19; ++i) add += "key #108 108 enter\n";
    Session(Open(Detail()) + add + "sendcommand #108 9998\n");
    CListCtrl* list = List(Detail());
    Cells cells = GridCells(list);
    ASSERT_EQ(cells.size(), 21u);
    EXPECT_EQ(cells[18][0], "Z");
    EXPECT_EQ(cells[19][0], "");
    EXPECT_EQ(cells[20][0], "");
    EXPECT_EQ(cells[20][1], "");
    // Deleting B: the rows after it take the codes of their new places.
    Session("click-cell #108 108 1,0\nclick #108 删除\n");
    cells = GridCells(list);
    ASSERT_EQ(cells.size(), 20u);
    EXPECT_EQ(cells[1][0], "B");
    EXPECT_EQ(cells[2][0], "D");
    EXPECT_EQ(cells[18][0], "Z");
    // Moving a row exchanges the contents; the codes stay in place.
    Session("scroll #108 108 v bottom\nclick-cell #108 108 19,0\nclick #108 上移\n");
    cells = GridCells(list);
    EXPECT_EQ(cells[18][0] + "|" + cells[18][1] + "|" + cells[19][0] + "|" + cells[19][1], "Z|||压铆");
    // Nothing selected: the question, and No keeps every row.
    Session("click-cell #108 108 18,0 ctrl\nclick #108 删除\nmsgbox no\n");
    EXPECT_TRUE(Printed("是否要删除所有明细?"));
    EXPECT_EQ(GridCells(list).size(), 20u);
}

// ---- the weld components ------------------------------------------------------------------------------

TEST_F(TableDialogsTest, PickedFramesBecomeRowsFromLeftToRight) {
    // Two component frames right of the assembly, the farther one first in
    // the drawing; an A3 frame is not a component frame.
    InsertFrame(L"VOVI-A4P", AcGePoint3d(800, 150, 0), 1.0, {{L"DRAW'NO.", L"W-2"}, {L"PART'NAME", L"右板"}, {L"PN", L"B"}});
    InsertFrame(L"VOVI-A4L", AcGePoint3d(500, 150, 0), 1.0,
                {{L"DRAW'NO.", L"W-1"}, {L"PART'NAME", L"左板"}, {L"QTY", L"2"}, {L"MATKIND", L"板材"}});
    InsertFrame(L"RAVO-V3", AcGePoint3d(1200, 150, 0), 1.0, {{L"DRAW'NO.", L"A3-1"}});
    Session(Open(Weld()));
    EXPECT_EQ(g_pDiaInsertWeld->GetDlgItem(135)->GetWindowTextString(), L"M-1");
    Session("click #106 图框选取\nselect-all\n");
    EXPECT_EQ(GridCells(List(Weld())), (Cells{{"1", "M-1", "支架", "", "1", ""},
                                             {"2", "W-1", "左板", "", "2", "板材"},
                                             {"3", "W-2", "右板", "B", "1", ""}}));
    EXPECT_TRUE(g_pDiaInsertWeld->IsWindowVisible());
    // The rows' own codes in the database: 00, 01, ... and the same index.
    Session("click #106 插入到文件\n");
    EXPECT_EQ(PartRows(Weld(), "Fcode, PartIndex, MatNo, MatVer, Qty"),
              "00,0,M-1,<null>,1,|01,1,W-1,<null>,2,|02,2,W-2,B,1,|");
}

TEST_F(TableDialogsTest, AWeldTableReadsBackInTheOrderOfItsNumbers) {
    ASSERT_TRUE(DrawTable(m_frame, kWeldTable,
                          {{L"2", L"b"}, {L"1", L"a"}, {L"3", L"d"}, {L"x", L"n"}, {L" 2", L"c"}}));
    Session(Open(Weld()));
    Cells cells = GridCells(List(Weld()));
    std::string order;
    for (const auto& row : cells) order += row[1];
    EXPECT_EQ(order, "nabcd");
    // Moving row 3 up renumbers both rows by their places.
    Session("click-cell #106 108 2,1\nclick #106 上移\n");
    cells = GridCells(List(Weld()));
    EXPECT_EQ(cells[1][0] + cells[1][1] + cells[2][0] + cells[2][1], "2b3a");
}

TEST_F(TableDialogsTest, TheWeldQueryPanelOpensAsItWasLeft) {
    Session(Open(Weld()));
    EXPECT_EQ(g_pDiaInsertWeld->GetDlgItem(106)->GetWindowTextString(), L">");  // folded by default
    ModelessDialog(kDiaInsertWeld).End();
    CIni(GetModuleDir() + g_szUserConfIni).WriteValue(L"DIAWELD", L"ColDlg", L"0");
    Session(Open(Weld()));
    EXPECT_EQ(g_pDiaInsertWeld->GetDlgItem(106)->GetWindowTextString(), L"<");
}

TEST_F(TableDialogsTest, WeldRowsFromTheFieldsAndTheirModification) {
    Session(Open(Weld()) + "click #106 添加\nmsgbox ok\n");
    EXPECT_TRUE(Printed("组件图号或组件名称不能为空!"));
    EXPECT_EQ(List(Weld())->GetItemCount(), 0);
    // An empty quantity becomes "1" when adding, and stays empty when modifying.
    Session("click #106 138\ntype #106 138 底板\nclick #106 120\nsettext #106 120 \"\"\nclick #106 添加\n"
            "click-cell #106 108 0,1\nclick #106 136\ntype #106 136 C\nclick #106 120\nsettext #106 120 \"\"\n"
            "click #106 修改\n");
    EXPECT_EQ(GridCells(List(Weld())), (Cells{{"1", "", "底板", "C", "", ""}}));
}

// ---- the process flow without times ------------------------------------------------------------------

TEST_F(TableDialogsTest, ProcessNamesComeOnceInTheOrderOfTheirIndex) {
    m_shop.Sql("INSERT INTO Tb_QDZProc (FName, fnameindex) VALUES ('下料', 9), ('下', 10)");
    Session(Open(Proc()));
    CListBox* names = static_cast<CListBox*>(g_pDiaProc->GetDlgItem(100));
    std::string listed;
    for (int i = 0; i < names->GetCount(); ++i) {
        CString text;
        names->GetText(i, text);
        listed += win::ToUtf8(text.GetString()) + ";";
    }
    EXPECT_EQ(listed, "下料;冲孔;折弯;焊接;打磨;喷粉;下;检验;");
    EXPECT_EQ(static_cast<CListBox*>(g_pDiaProc->GetDlgItem(101))->GetCount(), 0);
}

TEST_F(TableDialogsTest, ProcessNamesFromAnUnreachableServer) {
    adosim::SetServerUnreachable(ShopDb::kServer, true);
    Session(Open(Proc()));
    adosim::SetServerUnreachable(ShopDb::kServer, false);
    EXPECT_TRUE(Printed("\n数据库开启失败!"));
    EXPECT_EQ(static_cast<CListBox*>(g_pDiaProc->GetDlgItem(100))->GetCount(), 0);
}

TEST_F(TableDialogsTest, ProcessRowsAddModifyAndDelete) {
    Session(Open(Proc()) + "click #103 添加\nmsgbox ok\n");
    EXPECT_TRUE(Printed("工序内容不能为空!"));
    Session("dblclick-item #103 100 #0\ndblclick-item #103 100 #2\nchoose #103 100 #3\nclick #103 添加\n"
            "dblclick-cell #103 108 0,2\ntype #103 108/3000 去毛刺\nkey #103 108/3000 enter\n");
    EXPECT_EQ(GridCells(List(Proc())),
              (Cells{{"1", "下料", "去毛刺"}, {"2", "折弯", ""}, {"3", "焊接", ""}}));
    // A new process name for row 1 keeps the note typed into it.
    Session("click-cell #103 108 0,0\nchoose #103 100 #1\nclick #103 修改\n");
    EXPECT_EQ(GridCells(List(Proc()))[0], (std::vector<std::string>{"1", "冲孔", "去毛刺"}));
    // Only the first of several selected rows goes; the rest are numbered again.
    Session("click-cell #103 108 0,0\nclick-cell #103 108 2,0 ctrl\nclick #103 删除\n");
    EXPECT_EQ(GridCells(List(Proc())), (Cells{{"1", "折弯", ""}, {"2", "焊接", ""}}));
    // An empty table is refused: the drawing and the database stay.
    Session("click-cell #103 108 0,0\nclick #103 删除\nclick-cell #103 108 0,0\nclick #103 删除\n"
            "click #103 插入到文件\nmsgbox ok\n");
    EXPECT_TRUE(Printed("工艺流程数据不能为空!"));
    EXPECT_TRUE(IsOpen(Proc()));
    Session(std::string(Proc().addRow) + "click #103 插入到文件\n");
    EXPECT_EQ(PartRows(Proc(), "ProcedureIndex, ProcedureKind, FNote"), "1,下料,<null>,|");
    EXPECT_TRUE(Printed("\n工艺流程插入完成!\n"));
}

}  // namespace
