// The editable grid and the ini-backed combo, driven through the input
// queue in a test dialog: editors opened by double click, commits by focus
// loss and by choosing an entry, Escape, the cell-changed message, the
// paired-column rule, columns and widths from Config.ini and back.
#include <filesystem>
#include <memory>

#include "DialogFixture.h"
#include "Ini.h"
#include "MyComboBox.h"
#include "MyListCtrl.h"

using namespace testdlg;

namespace {

// A table dialog as the plug-in's are: a double click opens an editor, and a
// click runs the 200 ms click-or-double-click test, which opens one too.
class TableDialog : public LoggingDialog {
public:
    explicit TableDialog(CString ini) : m_ini(ini) {}
    CMyListCtrl m_list;
    CString m_ini;
    std::vector<std::string> changes;  // "row,col" of each cell-changed message
    std::vector<std::string> keys;     // Enter and Escape that reached the dialog

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, kList, m_list);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_list.LoadColumnsFromIni(m_ini, L"GRID");
        m_list.LoadDropListsFromIni(m_ini, L"GRID");
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
            keys.push_back(msg->wParam == VK_RETURN ? "enter" : "escape");
            return TRUE;
        }
        return LoggingDialog::PreTranslateMessage(msg);
    }
    afx_msg LRESULT OnCellChanged(WPARAM wParam, LPARAM lParam) {
        EXPECT_EQ(reinterpret_cast<CMyListCtrl*>(wParam), &m_list);
        changes.push_back(std::to_string(LOWORD(lParam)) + "," + std::to_string(HIWORD(lParam)));
        return 0;
    }
    afx_msg void OnClickTable(NMHDR* pNMHDR, LRESULT* pResult) {
        DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
                if (msg.message == WM_LBUTTONDBLCLK) {
                    m_list.OnClickCell(pNMHDR, pResult);
                    return;
                }
            }
            if (GetTickCount() - start > 200) break;
        }
        *pResult = 0;
    }
    afx_msg void OnDblClkTable(NMHDR* pNMHDR, LRESULT* pResult) { m_list.OnClickCell(pNMHDR, pResult); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TableDialog, LoggingDialog)
    ON_MESSAGE(WM_LISTCELL_CHANGED, &TableDialog::OnCellChanged)
    ON_NOTIFY(NM_CLICK, kList, &TableDialog::OnClickTable)
    ON_NOTIFY(NM_DBLCLK, kList, &TableDialog::OnDblClkTable)
END_MESSAGE_MAP()

class GridTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_folder = std::make_unique<TempFolder>(L'F');
        WriteConfig("[GRID]\r\nListTitle=序号;名称;沖子(優);余量\r\nListWidth=50;80;60;60\r\nC1List=甲;乙;丙\r\n");
    }
    void TearDown() override {
        Close();
        DialogTest::TearDown();
    }
    // The window goes before the object, as the plug-in's close rule has it.
    void Close() {
        if (m_dialog) m_dialog->DestroyWindow();
        m_dialog.reset();
    }
    void WriteConfig(const std::string& text) { m_folder->WriteBytes("Config.ini", text); }
    CString Ini() const { return CString(m_folder->Path(L"Config.ini")); }

    TableDialog& Open(std::initializer_list<std::initializer_list<const wchar_t*>> rows = {}) {
        m_dialog = std::make_unique<TableDialog>(Ini());
        EXPECT_TRUE(m_dialog->Create(kTemplate, AfxGetMainWnd()));
        m_dialog->ShowWindow(SW_SHOW);
        for (auto& row : rows) {
            CStringArray cells;
            for (const wchar_t* c : row) cells.Add(c);
            m_dialog->m_list.AddRow(cells);
        }
        return *m_dialog;
    }
    CString Cell(int row, int column) { return m_dialog->m_list.GetItemText(row, column); }
    HWND Editor(UINT id) { return ::GetDlgItem(m_dialog->m_list.m_hWnd, static_cast<int>(id)); }
    std::string Changes() const {
        std::string out;
        for (const std::string& c : m_dialog->changes) out += (out.empty() ? "" : " ") + c;
        return out;
    }

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<TableDialog> m_dialog;
};

TEST_F(GridTest, ColumnsWidthsAndDropListsComeFromTheIniSection) {
    WriteConfig("[GRID]\r\nListTitle=甲;;乙;丙;丁\r\nListWidth=40;x70;60\r\nC2List=c\r\nC3List=\r\n");
    TableDialog& d = Open();
    CMyListCtrl& list = d.m_list;
    ASSERT_EQ(list.GetColumnCount(), 4);  // the empty title is no column
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 4);
    EXPECT_EQ(list.GetColumnWidth(0), 40);
    EXPECT_EQ(list.GetColumnWidth(1), 0);    // "x70" is not a number
    EXPECT_EQ(list.GetColumnWidth(3), 100);  // a title without a width
    EXPECT_EQ(list.GetExtendedStyle() & 0x21u, 0x21u);
    EXPECT_EQ(list.GetStyle() & (LVS_TYPEMASK | LVS_EDITLABELS), static_cast<DWORD>(LVS_REPORT));

    // Column 2 has its values; column 3 has none and opens a text editor.
    CStringArray row;
    row.Add(L"1");
    list.AddRow(row);
    afx::user::DoubleClickCell(list, 0, 2);
    afx::user::RunMainLoop();
    EXPECT_TRUE(::IsWindow(Editor(IDC_CELL_COMBO)));
    afx::user::DoubleClickCell(list, 0, 3);
    afx::user::RunMainLoop();
    EXPECT_TRUE(::IsWindow(Editor(IDC_CELL_EDIT)));

    list.SaveColumnWidthsToIni(Ini(), L"GRID");
    EXPECT_EQ(CIni(Ini()).ReadValue(L"GRID", L"ListWidth"), L"40;0;60;100");
}

// A column has a drop-down list where the section holds a key its number
// names as "C<n>List" (in any case), and only there.
TEST_F(GridTest, DropListsComeFromTheKeysThatNameAColumn) {
    WriteConfig("[GRID]\r\nListTitle=甲;乙;丙;丁;戊\r\nListWidth=30;30;30;30;30\r\nc1list=a\r\nC02List=b\r\nC3Listx=c\r\nC9List=d\r\n"
                "C4List=e;f\r\n");
    TableDialog& d = Open();
    CStringArray row;
    row.Add(L"1");
    d.m_list.AddRow(row);
    const struct {
        int column;
        bool dropList;
    } cases[] = {{1, true}, {2, false}, {3, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        afx::user::DoubleClickCell(d.m_list, 0, c.column);
        afx::user::RunMainLoop();
        EXPECT_EQ(::IsWindow(Editor(IDC_CELL_COMBO)) != FALSE, c.dropList);
        EXPECT_EQ(::IsWindow(Editor(IDC_CELL_EDIT)) != FALSE, !c.dropList);
        afx::user::Key(d.m_list, L"escape");
        afx::user::RunMainLoop();
    }
}

TEST_F(GridTest, SavingWidthsKeepsTheEntriesPastTheColumns) {
    WriteConfig("[GRID]\r\nListTitle=甲;乙\r\nListWidth=50;60;70;x80\r\n");
    TableDialog& d = Open();
    // Nothing resized: the file stays as it was.
    const std::string before = m_folder->ReadBytes("Config.ini");
    d.m_list.SaveColumnWidthsToIni(Ini(), L"GRID");
    EXPECT_EQ(m_folder->ReadBytes("Config.ini"), before);

    afx::user::ResizeColumn(d.m_list, 0, 55);
    afx::user::RunMainLoop();
    EXPECT_EQ(d.Only({"HDN_"}), "HDN_ITEMCHANGING 0|HDN_ITEMCHANGED 0|HDN_ENDTRACK 0");
    d.m_list.SaveColumnWidthsToIni(Ini(), L"GRID");
    // Four stored widths, two columns: the entries without a column are the
    // file's, as they stood.
    EXPECT_EQ(CIni(Ini()).ReadValue(L"GRID", L"ListWidth"), L"55;60;70;x80");
}

TEST_F(GridTest, TheTextEditorCommitsWhenTheFocusLeavesAndEscapeDiscards) {
    TableDialog& d = Open({{L"1", L"甲", L"10", L"5"}, {L"2", L"乙", L"", L"  旧  "}});
    afx::user::DoubleClickCell(d.m_list, 1, 3);
    afx::user::RunMainLoop();
    HWND edit = Editor(IDC_CELL_EDIT);
    ASSERT_TRUE(::IsWindow(edit));
    EXPECT_EQ(::GetFocus(), edit);
    EXPECT_EQ(CWnd::FromHandle(edit)->GetWindowTextString(), L"旧");  // trimmed, and all of it selected
    afx::user::Type(d.m_list, L"新值 ");
    afx::user::ClickCell(d.m_list, 0, 0);  // the click commits before it is handled
    afx::user::RunMainLoop();
    EXPECT_FALSE(::IsWindow(edit));
    EXPECT_EQ(Cell(1, 3), L"新值");
    EXPECT_EQ(Changes(), "1,3");

    afx::user::DoubleClickCell(d.m_list, 0, 1);
    afx::user::Type(d.m_list, L"作废");
    afx::user::Key(d.m_list, L"escape");
    afx::user::RunMainLoop();
    EXPECT_FALSE(::IsWindow(Editor(IDC_CELL_EDIT)));
    EXPECT_EQ(Cell(0, 1), L"甲");
    EXPECT_EQ(Changes(), "1,3");  // no message for the cancelled edit
    EXPECT_TRUE(d.keys.empty());  // the grid took the Escape
    EXPECT_EQ(::GetFocus(), d.m_list.m_hWnd);
}

TEST_F(GridTest, EnterInTheTextEditorGoesOnToTheDialog) {
    TableDialog& d = Open({{L"1", L"甲", L"", L""}});
    afx::user::DoubleClickCell(d.m_list, 0, 3);
    afx::user::Key(d.m_list, L"enter");
    afx::user::RunMainLoop();
    EXPECT_EQ(d.keys, std::vector<std::string>{"enter"});
    EXPECT_TRUE(::IsWindow(Editor(IDC_CELL_EDIT)));
}

TEST_F(GridTest, TheFirstColumnKeepsItsTextWhenTheTextEditorIsCleared) {
    TableDialog& d = Open({{L"1", L"甲", L"", L"x"}});
    struct Case {
        int column;
        const wchar_t* after;
        const char* changes;
    };
    const Case cases[] = {{0, L"1", ""}, {3, L"", "0,3"}};
    for (const Case& c : cases) {
        d.changes.clear();
        afx::user::DoubleClickCell(d.m_list, 0, c.column);
        afx::user::SetText(d.m_list, L"   ");
        afx::user::ClickCell(d.m_list, 0, 1);
        afx::user::RunMainLoop();
        EXPECT_EQ(Cell(0, c.column), c.after) << c.column;
        EXPECT_EQ(Changes(), c.changes) << c.column;
    }
}

TEST_F(GridTest, TheDropDownCommitsTheChoiceOrTheTypedText) {
    TableDialog& d = Open({{L"1", L"", L"", L""}, {L"2", L"乙", L"", L""}, {L"3", L"乙", L"", L""}});
    CMyListCtrl& list = d.m_list;

    // An empty cell opens with the first value selected; closing the list
    // without a choice commits it.
    afx::user::DoubleClickCell(list, 0, 1);
    afx::user::RunMainLoop();
    CComboBox* combo = static_cast<CComboBox*>(CWnd::FromHandle(Editor(IDC_CELL_COMBO)));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->GetDroppedState());
    EXPECT_EQ(combo->GetCurSel(), 0);
    afx::user::CloseDropDown(Editor(IDC_CELL_COMBO));
    afx::user::RunMainLoop();
    EXPECT_FALSE(::IsWindow(Editor(IDC_CELL_COMBO)));
    EXPECT_EQ(Cell(0, 1), L"甲");

    // Type, then choose: the entry. Choose, then type: the typed text.
    afx::user::DoubleClickCell(list, 1, 1);
    afx::user::Type(list, L"x");
    afx::user::RunMainLoop();
    afx::user::Choose(Editor(IDC_CELL_COMBO), 2);
    afx::user::RunMainLoop();
    EXPECT_EQ(Cell(1, 1), L"丙");

    afx::user::DoubleClickCell(list, 2, 1);
    afx::user::RunMainLoop();
    HWND dropDown = Editor(IDC_CELL_COMBO);
    EXPECT_EQ(CWnd::FromHandle(dropDown)->GetWindowTextString(), L"乙");  // the cell's text, no entry selected
    afx::user::Choose(dropDown, 0);  // the list closes and the choice commits
    afx::user::RunMainLoop();
    EXPECT_EQ(Cell(2, 1), L"甲");
    afx::user::DoubleClickCell(list, 2, 1);
    afx::user::RunMainLoop();
    afx::user::OpenDropDown(Editor(IDC_CELL_COMBO));
    afx::user::RunMainLoop();
    afx::user::SetText(Editor(IDC_CELL_COMBO), L" 自填 ");
    afx::user::ClickCell(list, 0, 0);
    afx::user::RunMainLoop();
    EXPECT_EQ(Cell(2, 1), L"自填");
    EXPECT_EQ(Changes(), "0,1 1,1 2,1 2,1");
}

TEST_F(GridTest, EnterInTheDropDownIsSwallowedAndEscapeCancels) {
    TableDialog& d = Open({{L"1", L"乙", L"", L""}});
    afx::user::DoubleClickCell(d.m_list, 0, 1);
    afx::user::Key(d.m_list, L"enter");
    afx::user::RunMainLoop();
    EXPECT_TRUE(d.keys.empty());
    ASSERT_TRUE(::IsWindow(Editor(IDC_CELL_COMBO)));
    afx::user::Choose(Editor(IDC_CELL_COMBO), 2);
    afx::user::RunMainLoop();
    afx::user::DoubleClickCell(d.m_list, 0, 1);
    afx::user::Type(d.m_list, L"zz");
    afx::user::Key(d.m_list, L"escape");
    afx::user::RunMainLoop();
    EXPECT_FALSE(::IsWindow(Editor(IDC_CELL_COMBO)));
    EXPECT_EQ(Cell(0, 1), L"丙");
    EXPECT_EQ(Changes(), "0,1");
    EXPECT_TRUE(d.keys.empty());
}

TEST_F(GridTest, TheDropDownEmptiesEvenAFirstColumnCell) {
    WriteConfig("[GRID]\r\nListTitle=序号;名称\r\nListWidth=50;80\r\nC0List=A;B\r\n");
    TableDialog& d = Open({{L"A", L"x"}});
    afx::user::DoubleClickCell(d.m_list, 0, 0);
    afx::user::SetText(d.m_list, L"");
    afx::user::Click(::GetDlgItem(d.m_hWnd, kEditA));
    afx::user::RunMainLoop();
    EXPECT_EQ(Cell(0, 0), L"");
    EXPECT_EQ(Changes(), "0,0");
}

TEST_F(GridTest, ThePairedColumnKeepsTheSumOrReportsAText) {
    struct Case {
        const wchar_t* cell;
        const wchar_t* neighbour;
        const wchar_t* entered;
        const wchar_t* cellAfter;
        const wchar_t* neighbourAfter;
        bool messageBox;
    };
    const Case cases[] = {
        {L"10", L"5", L"8", L"8", L"7.0", false},
        {L"10", L"5", L"abc", L"abc", L"5", true},
        {L"", L"5", L"8", L"8", L"-3.0", false},
        {L"10", L"x5", L"8", L"8", L"x5", true},
    };
    TableDialog& d = Open();
    int row = 0;
    for (const Case& c : cases) {
        CStringArray cells;
        for (const wchar_t* t : {L"1", L"甲", c.cell, c.neighbour}) cells.Add(t);
        d.m_list.AddRow(cells);
        afx::user::DoubleClickCell(d.m_list, row, 2);
        afx::user::SetText(d.m_list, c.entered);
        afx::user::ClickCell(d.m_list, row, 0);
        if (c.messageBox) afx::user::MessageBoxAnswer(IDOK);
        size_t boxes = win::MessageBoxes().size();
        afx::user::RunMainLoop();
        EXPECT_EQ(Cell(row, 2), c.cellAfter) << row;
        EXPECT_EQ(Cell(row, 3), c.neighbourAfter) << row;
        ASSERT_EQ(win::MessageBoxes().size() - boxes, c.messageBox ? 1u : 0u) << row;
        if (c.messageBox) {
            EXPECT_EQ(win::MessageBoxes().back().text, L"輸入錯誤,請輸入正確的數字!");
        }
        ++row;
    }
    EXPECT_EQ(Changes(), "0,2 1,2 2,2 3,2");

    // In the last column of that title only the edited cell changes.
    WriteConfig("[GRID]\r\nListTitle=序号;沖子(優)\r\nListWidth=50;80\r\n");
    Close();
    TableDialog& last = Open({{L"1", L"10"}});
    afx::user::DoubleClickCell(last.m_list, 0, 1);
    afx::user::SetText(last.m_list, L"8");
    afx::user::ClickCell(last.m_list, 0, 0);
    afx::user::RunMainLoop();
    EXPECT_EQ(Cell(0, 1), L"8");
}

TEST_F(GridTest, OneEditorAndOneCommitPerEdit) {
    TableDialog& d = Open({{L"1", L"甲", L"", L"旧"}, {L"2", L"乙", L"", L""}});
    // The double click reaches OnClickCell twice: through the click test's
    // loop and through the list's own double-click notification.
    afx::user::DoubleClickCell(d.m_list, 0, 3);
    afx::user::RunMainLoop();
    HWND edit = Editor(IDC_CELL_EDIT);
    ASSERT_TRUE(::IsWindow(edit));
    EXPECT_EQ(CWnd::FromHandle(edit)->GetWindowTextString(), L"旧");
    EXPECT_EQ(sim::CountDiag(sim::Severity::Misuse, "create-attached"), 0u);
    afx::user::Type(d.m_list, L"新");
    afx::user::ClickCell(d.m_list, 1, 0);
    afx::user::RunMainLoop();
    EXPECT_EQ(Cell(0, 3), L"新");
    EXPECT_EQ(Changes(), "0,3");

    // A late kill-focus of the editor that is gone changes nothing.
    ::SendMessage(d.m_list.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CELL_EDIT, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(Cell(0, 3), L"新");
    EXPECT_EQ(Changes(), "0,3");

    // Opening on another cell first ends the open edit: it commits.
    afx::user::DoubleClickCell(d.m_list, 1, 3);
    afx::user::Type(d.m_list, L"二");
    afx::user::RunMainLoop();
    NMITEMACTIVATE other{};
    other.iItem = 0;
    other.iSubItem = 2;
    LRESULT result = 0;
    d.m_list.OnClickCell(&other.hdr, &result);
    EXPECT_EQ(Cell(1, 3), L"二");
    EXPECT_EQ(Changes(), "0,3 1,3");
    EXPECT_TRUE(::IsWindow(Editor(IDC_CELL_EDIT)));
    EXPECT_EQ(::GetFocus(), Editor(IDC_CELL_EDIT));
}

TEST_F(GridTest, AScrollEndsTheEditAndTheEditorOpensOverTheScrolledRow) {
    TableDialog& d = Open();
    for (int i = 0; i < 30; ++i) {
        CStringArray cells;
        cells.Add(CString(std::to_wstring(i + 1)));
        d.m_list.AddRow(cells);
    }
    int perPage = d.m_list.GetCountPerPage();
    ASSERT_GT(perPage, 2);
    // A row out of view comes into view before the editor takes its place.
    NMITEMACTIVATE far{};
    far.iItem = 25;
    far.iSubItem = 3;
    LRESULT result = 0;
    d.m_list.OnClickCell(&far.hdr, &result);
    EXPECT_EQ(d.m_list.GetTopIndex(), 25 - perPage + 1);
    CRect editor, cell;
    ASSERT_TRUE(::IsWindow(Editor(IDC_CELL_EDIT)));
    CWnd::FromHandle(Editor(IDC_CELL_EDIT))->GetWindowRect(&editor);
    d.m_list.ScreenToClient(&editor);
    d.m_list.GetSubItemRect(25, 3, LVIR_BOUNDS, cell);
    EXPECT_EQ(editor, cell);

    afx::user::Type(d.m_list, L"甲");
    afx::user::Scroll(d.m_list, true, L"lineup");
    afx::user::RunMainLoop();
    EXPECT_FALSE(::IsWindow(Editor(IDC_CELL_EDIT)));
    EXPECT_EQ(Cell(25, 3), L"甲");
    EXPECT_EQ(d.m_list.GetTopIndex(), 25 - perPage);
}

TEST_F(GridTest, OperationsNoDialogUsesKeepCellsWhole) {
    TableDialog& d = Open({{L"1", L"c"}, {L"2", L"A"}, {L"3", L"b"}});
    CString longText(L'长', 80);
    d.m_list.SetItemText(0, 1, longText);
    d.m_list.MoveRow(0, 3);
    EXPECT_EQ(Cell(2, 0), L"1");
    EXPECT_EQ(Cell(2, 1), longText);
    EXPECT_EQ(d.m_list.GetSelectedRow(), 2);
    d.m_list.SetItemText(2, 1, L"c");
    d.m_list.SortByColumn(1);
    EXPECT_EQ(Cell(0, 1) + Cell(1, 1) + Cell(2, 1), L"Abc");

    // Append on click: a click below the rows appends a row and edits it;
    // left empty, the row goes again.
    d.m_list.SetAppendOnClick(TRUE);
    afx::user::ClickBelowRows(d.m_list, 1);
    afx::user::Wait(300);
    afx::user::RunMainLoop();
    EXPECT_EQ(d.m_list.GetItemCount(), 3);  // a single click: the click test's loop ran to its end
    NMITEMACTIVATE below{};
    below.iItem = -1;
    below.iSubItem = 1;
    LRESULT result = 0;
    d.m_list.OnClickCell(&below.hdr, &result);
    EXPECT_EQ(d.m_list.GetItemCount(), 4);
    afx::user::Click(::GetDlgItem(d.m_hWnd, kEditA));
    afx::user::RunMainLoop();
    EXPECT_EQ(d.m_list.GetItemCount(), 3);
    EXPECT_EQ(Changes(), "");

    // Titles are cut to 255 characters.
    CStringArray titles;
    titles.Add(CString(L'题', 300));
    d.m_list.SetColumns(titles);
    wchar_t buffer[400] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 400;
    d.m_list.SendMessage(LVM_GETCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    EXPECT_EQ(std::wcslen(buffer), 255u);
}

// ---- the ini-backed combo ------------------------------------------------------------------

class HistoryDialog : public LoggingDialog {
public:
    CMyComboBox m_combo;
    int parentSawFocus = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kCombo, m_combo); }
    afx_msg void OnComboFocus() { ++parentSawFocus; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HistoryDialog, LoggingDialog)
    ON_CBN_SETFOCUS(kCombo, &HistoryDialog::OnComboFocus)
    ON_CBN_KILLFOCUS(kCombo, &HistoryDialog::OnComboFocus)
END_MESSAGE_MAP()

class IniComboTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_folder = std::make_unique<TempFolder>(L'F');
        m_dialog = std::make_unique<HistoryDialog>();
        ASSERT_TRUE(m_dialog->Create(kTemplate, AfxGetMainWnd()));
        m_dialog->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        m_dialog->DestroyWindow();
        m_dialog.reset();
        DialogTest::TearDown();
    }
    CString Ini() const { return CString(m_folder->Path(L"sub\\History.ini")); }
    // The user enters the combo, sets its text and leaves it.
    void EnterAndLeave(const std::wstring& text) {
        afx::user::Click(m_dialog->m_combo);
        afx::user::SetText(m_dialog->m_combo, text);
        afx::user::Click(::GetDlgItem(m_dialog->m_hWnd, kEditA));
        afx::user::RunMainLoop();
    }
    CString Stored() { return CIni(Ini()).ReadValue(L"H", L"Note"); }
    void WriteIni(const std::string& text) {
        std::filesystem::create_directories(m_folder->Linux() + "/sub");
        m_folder->WriteBytes("sub/History.ini", text);
    }

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<HistoryDialog> m_dialog;
};

TEST_F(IniComboTest, BindingAMissingFileCreatesItAndKeepsTheEntries) {
    m_dialog->m_combo.AddString(L"原有");
    m_dialog->m_combo.InitFromIni(Ini(), L"H", L"Note");
    EXPECT_TRUE(CDiskObject().FileExists(Ini()));
    EXPECT_EQ(m_dialog->m_combo.GetCount(), 1);
    EnterAndLeave(L"x");  // an empty key: the text alone, without a leading ";"
    EXPECT_EQ(Stored(), L"x");
}

TEST_F(IniComboTest, LeavingAppendsOnlyANewTrimmedText) {
    WriteIni("[H]\r\nNote=abc;  def\r\n");
    m_dialog->m_combo.InitFromIni(Ini(), L"H", L"Note");
    EXPECT_EQ(m_dialog->m_combo.GetCount(), 2);
    struct Case {
        const wchar_t* typed;
        const wchar_t* stored;
    };
    const Case cases[] = {
        {L"abc ", L"abc;  def"},      // trimmed, it is listed
        {L"ABC", L"abc;  def"},       // case does not matter
        {L"   ", L"abc;  def"},       // nothing after trimming
        {L"g;h", L"abc;  def"},       // would come back as two entries
        {L" 新 ", L"abc;  def;新"},
    };
    for (const Case& c : cases) {
        EnterAndLeave(c.typed);
        EXPECT_EQ(Stored(), c.stored) << win::ToUtf8(c.typed);
    }
    // The focus notifications stay with the combo: the dialog's map sees none.
    EXPECT_EQ(m_dialog->parentSawFocus, 0);
}

TEST_F(IniComboTest, EnteringReloadsTheListAndKeepsTheText) {
    WriteIni("[H]\r\nNote=a\r\n");
    m_dialog->m_combo.InitFromIni(Ini(), L"H", L"Note");
    CIni(Ini()).WriteValue(L"H", L"Note", L"a;b;c");  // another program wrote meanwhile
    m_dialog->m_combo.SetWindowText(L"留");
    afx::user::Click(m_dialog->m_combo);
    afx::user::RunMainLoop();
    EXPECT_EQ(m_dialog->m_combo.GetCount(), 3);
    EXPECT_EQ(m_dialog->m_combo.GetWindowTextString(), L"留");
}

TEST_F(IniComboTest, AnUnboundComboReadsAndWritesNoFile) {
    EnterAndLeave(L"x");
    EXPECT_FALSE(CDiskObject().FileExists(Ini()));
    EXPECT_EQ(m_dialog->m_combo.GetWindowTextString(), L"x");
}

}  // namespace
