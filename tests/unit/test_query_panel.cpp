// The part-query panel in a dialog laid out as the frame-modification
// dialog: the search boxes against the sample part library, auto-query and
// the query button, a history choice, taking a row over into the dialog's
// fields, collapsing and expanding, and measuring a picked outline.
#include <algorithm>

#include "CreateEnt.h"
#include "DbFixture.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "QueryPanel.h"
#include "SharedTexts.h"
#include "TestRun.h"
#include "afx/user.h"
#include "arx/drawingsim.h"
#include "arx/session.h"

namespace {

// Control ids of the panel test; each must match the id given to the same control in
// PanelResources and in the message map, and kPanelTemplate is the template id that both the
// CDialog constructor and Create use.
enum : UINT {
    kPanelTemplate = 9201,
    kAutoQuery = 133,
    kQueryButton = 107,
    kResultList = 108,
    kCollapse = 109,
    kUseRow = 3,
    kCheckThick = 131,
    kPickOutline = 150,
};

// The field controls of the modification dialog: edits, except the check
// box 131 and the material-kind combo 111.
const afx::ResourceTable& PanelResources() {
    // Builds a 60 by 12 edit at the given dialog-unit position; ES_AUTOHSCROLL lets the text run
    // past the box width.
    auto edit = [](UINT id, int x, int y) {
        return afx::DialogItem{id, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, x, y, 60, 12};
    };
    // CBS_DROPDOWN keeps each combo's edit part typeable, so typing raises the CBN_EDITCHANGE that
    // OnBoxEdited handles; the height of 80 covers the dropped list.
    auto combo = [](UINT id, int x, int y) {
        return afx::DialogItem{id, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, x, y, 60, 80};
    };
    // The table is static, so the pointer handed to afx::RegisterResources stays valid across
    // calls and tests; it is built once, on the first call.
    static const afx::ResourceTable table = {
        {{kPanelTemplate, L"查询面板", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 560, 260,
          {
              edit(104, 5, 5), edit(110, 70, 5), edit(112, 135, 5), edit(114, 200, 5),
              edit(115, 5, 20), edit(116, 70, 20), edit(117, 135, 20), edit(118, 200, 20),
              edit(119, 5, 35), edit(160, 70, 35), edit(172, 135, 35), edit(144, 200, 35),
              edit(145, 5, 50), combo(111, 70, 50),
              {kCheckThick, WC_BUTTON, L"检查料厚", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 135, 50, 60, 10},
              {kPickOutline, WC_BUTTON, L"量取", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 200, 50, 40, 12},
              {kUseRow, WC_BUTTON, L"<--选用", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 200, 70, 50, 14},
              {kCollapse, WC_BUTTON, L"<", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 265, 5, 12, 240},
              combo(IDC_QUERY_PARTNO, 285, 5), combo(IDC_QUERY_PARTNAME, 350, 5), combo(IDC_QUERY_CUSTNO, 415, 5),
              combo(IDC_QUERY_PARTSPEC, 480, 5),
              {kAutoQuery, WC_BUTTON, L"自动查询", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 285, 22, 60, 10},
              {kQueryButton, WC_BUTTON, L"查询", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 350, 20, 40, 14},
              {kResultList, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 285, 40, 270, 200},
          }}},
        {},
        {},
    };
    return table;
}

// A host of the panel, wired as the documentation of QueryPanel.h says.
class PanelDialog : public CDialog {
public:
    // The dialog keeps only a reference to the field table, so the table must outlive the dialog;
    // OnUseRow reads it.
    explicit PanelDialog(const FieldControlTable& table) : CDialog(kPanelTemplate), m_table(table) {}
    // DoDataExchange binds this to list 108, and the tests read rows from it directly.
    CMyListCtrl m_list;
    // The window rectangle taken while the dialog is still full width; ToggleCollapsed restores
    // this size when it expands.
    CRect m_full;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        // DDX_Control attaches control 108 to m_list during CDialog::OnInitDialog, before
        // SetupQueryPanel needs the list.
        DDX_Control(dx, kResultList, m_list);
    }
    // The order matters: the base call runs the data exchange, the full rectangle is taken before
    // any collapse, the list is set up, and then the auto-query tick is read from UserConf
    // (AutoQuery=0 leaves it clear).
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_full = GetFullDialogRect(this);
        SetupQueryPanel(m_list, this);
        LoadAutoQuery(this, kAutoQuery);
        return TRUE;
    }
    // TRUE makes the button query even with auto-query clear; in the auto-query test the button
    // finds P-10002 where typing found no rows.
    afx_msg void OnQuery() { RunQueryStep(this, m_list, kAutoQuery, TRUE); }
    // FALSE means typing queries only while the auto-query box is ticked.
    afx_msg void OnBoxEdited(UINT) { RunQueryStep(this, m_list, kAutoQuery, FALSE); }
    // The box id is passed along so the query uses the chosen entry's text. Choosing "P-100" runs
    // a query for that text, not the "P-10005" typed before, and returns all seven parts.
    afx_msg void OnBoxChosen(UINT id) { RunQueryStep(this, m_list, kAutoQuery, FALSE, id); }
    // Copies the selected row into the fields named by m_table. With no row selected it shows a
    // message and leaves the fields as they are.
    afx_msg void OnUseRow() { FillFromSelectedRow(m_list, this, m_table); }
    // ColDlg is recorded under the DIAFRAME section. kCollapseToggle flips between the collapsed
    // and full widths.
    afx_msg void OnCollapse() { ToggleCollapsed(this, kCollapse, m_full, L"DIAFRAME", kCollapseToggle); }
    // The dialog is hidden while the user picks in the drawing and shown again after, even when
    // the pick gives no outline. The width goes to box 119 and the height to box 172.
    afx_msg void OnPickOutline() {
        ShowWindow(SW_HIDE);
        PickOutlineSize(this, 119, 172);
        ShowWindow(SW_SHOW);
    }
    DECLARE_MESSAGE_MAP()

private:
    const FieldControlTable& m_table;
};
// ON_CONTROL_RANGE routes every id from IDC_QUERY_PARTNAME to IDC_QUERY_PARTSPEC inclusive, so
// each search box that should query must have an id in that span.
BEGIN_MESSAGE_MAP(PanelDialog, CDialog)
    ON_BN_CLICKED(kQueryButton, &PanelDialog::OnQuery)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &PanelDialog::OnBoxEdited)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &PanelDialog::OnBoxChosen)
    ON_BN_CLICKED(kUseRow, &PanelDialog::OnUseRow)
    ON_BN_CLICKED(kCollapse, &PanelDialog::OnCollapse)
    ON_BN_CLICKED(kPickOutline, &PanelDialog::OnPickOutline)
END_MESSAGE_MAP()

class QueryPanelTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // Registered after the base SetUp so that Create can find template 9201.
        afx::RegisterResources(nullptr, &PanelResources());
    }
    void TearDown() override {
        // The dialog is modeless, so its window is destroyed before the object is freed, and both
        // happen before the base teardown.
        if (m_dialog) m_dialog->DestroyWindow();
        m_dialog.reset();
        PluginTest::TearDown();
    }
    void Open(const FieldControlTable& table = FrameFieldControls()) {
        m_dialog = std::make_unique<PanelDialog>(table);
        // Create builds a modeless dialog, which runs OnInitDialog at once.
        ASSERT_TRUE(m_dialog->Create(kPanelTemplate));
        m_dialog->ShowWindow(SW_SHOW);
    }
    // A raw handle, which the afx::user input functions take.
    HWND Item(UINT id) const { return ::GetDlgItem(m_dialog->m_hWnd, static_cast<int>(id)); }
    std::wstring Text(UINT id) const { return m_dialog->GetDlgItem(static_cast<int>(id))->GetWindowTextString().Str(); }
    // The user replaces a search box's text.
    void Search(UINT box, const std::wstring& text) {
        // Clicking first gives the box focus. RunMainLoop then delivers the edit-change
        // notification, so the query has finished when Search returns.
        afx::user::Click(Item(box));
        afx::user::SetText(Item(box), text);
        afx::user::RunMainLoop();
    }
    // Column 0 of every result row, sorted (the row order is the database's).
    std::vector<std::wstring> Column0() const {
        std::vector<std::wstring> out;
        for (int i = 0; i < m_dialog->m_list.GetItemCount(); ++i) out.push_back(m_dialog->m_list.GetItemText(i, 0).Str());
        // Sorting makes the comparison independent of the order the database returns rows in.
        std::sort(out.begin(), out.end());
        return out;
    }
    CString ConfigPath() const { return GetModuleDir() + g_szConfigIni; }
    CString UserConfPath() const { return GetModuleDir() + g_szUserConfIni; }
    // The sample shop database that the panel queries. Tests insert into it and count its rows
    // directly.
    ShopDb m_db;
    std::unique_ptr<PanelDialog> m_dialog;
};

using Parts = std::vector<std::wstring>;

TEST_F(QueryPanelTest, EachSearchBoxFindsWhatItsColumnContains) {
    Open();
    // The list needs 15 columns, because columns 7 and 13 are read below.
    EXPECT_EQ(m_dialog->m_list.GetColumnCount(), 15);  // the shipped [EXPORTDATA] titles
    const Parts all = {L"P-10001", L"P-10002", L"P-10003", L"P-10004", L"P-10005", L"P-10006", L"P-10007"};
    struct Case {
        UINT box;
        const wchar_t* text;
        Parts parts;
    } cases[] = {
        {IDC_QUERY_PARTNO, L"p-1000", all},  // contains, case ignored
        {IDC_QUERY_PARTNO, L"0005", {L"P-10005"}},
        {IDC_QUERY_PARTNAME, L"支架", {L"P-10001"}},
        {IDC_QUERY_CUSTNO, L"C-2003", {L"P-10003"}},
        // box 103 searches PartSpec
        {IDC_QUERY_PARTSPEC, L"800*600", {L"P-10003", L"P-10004", L"P-10007"}},
        // "%" and "_" keep their meaning; a quote is only a character
        {IDC_QUERY_PARTNO, L"P-1000_", all},
        {IDC_QUERY_PARTSPEC, L"1800%1.5", {L"P-10003"}},
        {IDC_QUERY_PARTNAME, L"安装'支架", {}},
        {IDC_QUERY_PARTNAME, L"'; DELETE FROM TbPartLibrary; --", {}},
    };
    for (const Case& c : cases) {
        // Each case starts with only one box filled: the box is cleared after its check. So
        // "P-1000_" matches all seven numbers, since "_" stands for one character, while
        // "1800%1.5" matches only P-10003.
        Search(c.box, c.text);
        EXPECT_EQ(Column0(), c.parts) << win::ToUtf8(c.text);
        Search(c.box, L"");
    }
    EXPECT_EQ(Column0(), all);  // all boxes empty: no condition
    // The quoted DELETE text was only searched for: the library still holds its seven rows.
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM TbPartLibrary"), 7);
    // The first row is selected and focused.
    EXPECT_EQ(m_dialog->m_list.GetSelectedRow(), 0);
    EXPECT_EQ(m_dialog->m_list.GetNextItem(-1, LVNI_FOCUSED), 0);
    // The row shows the FieldName values in order: PartNo, PartName, CustNo, ...
    Search(IDC_QUERY_PARTNO, L"P-10004");
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 1).Str(), L"底座");
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 7).Str(), L"3.00");  // Thick
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 13).Str(), L"南方设备");  // CustomerNo
}

TEST_F(QueryPanelTest, WithAutoQueryClearOnlyTheButtonQueries) {
    // Written before Open so that LoadAutoQuery finds the box clear.
    CIni(UserConfPath()).WriteValue(L"DIAFRAME", L"AutoQuery", L"0");
    Open();
    EXPECT_FALSE(IsChecked(m_dialog.get(), kAutoQuery));
    Search(IDC_QUERY_PARTNAME, L"侧板");
    // With auto-query clear, typing alone leaves the list empty.
    EXPECT_EQ(m_dialog->m_list.GetItemCount(), 0);
    afx::user::Click(Item(kQueryButton));
    afx::user::RunMainLoop();
    EXPECT_EQ(Column0(), Parts{L"P-10002"});

    // The dialog's settings save writes the box as it stands.
    afx::user::Tick(Item(kAutoQuery));
    afx::user::RunMainLoop();
    // Saved after the tick has been processed, so "1" is written.
    SaveAutoQuery(m_dialog.get(), kAutoQuery);
    EXPECT_EQ(CIni(UserConfPath()).ReadValue(L"DIAFRAME", L"AutoQuery").Str(), L"1");
    // An indeterminate box is not ticked.
    m_dialog->CheckDlgButton(kAutoQuery, BST_INDETERMINATE);
    EXPECT_FALSE(IsChecked(m_dialog.get(), kAutoQuery));
}

TEST_F(QueryPanelTest, AQueryShowsAtMostTwoHundredRows) {
    // The recursive CTE adds 250 rows, making 257 with the seven sample parts. Both searches below
    // stop at 200 rows.
    m_db.Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
             "INSERT INTO TbPartLibrary (PartNo, PartName) SELECT 'BULK-' || i, '批量' FROM n;");
    Open();
    Search(IDC_QUERY_PARTNAME, L"批量");
    EXPECT_EQ(m_dialog->m_list.GetItemCount(), 200);
    Search(IDC_QUERY_PARTNAME, L"");
    EXPECT_EQ(m_dialog->m_list.GetItemCount(), 200);  // 257 parts, no condition
}

TEST_F(QueryPanelTest, ChoosingAHistoryEntryQueriesTheEntrysText) {
    // The semicolon splits this into two history entries; index 1 is "P-100".
    CIni(ConfigPath()).WriteValue(L"History", L"PartNo", L"P-10005;P-100");
    CIni(UserConfPath()).WriteValue(L"DIAFRAME", L"AutoQuery", L"0");
    Open();
    Search(IDC_QUERY_PARTNO, L"P-10005");
    // Ticked after typing, so only the choice below queries.
    afx::user::Tick(Item(kAutoQuery));
    afx::user::Choose(Item(IDC_QUERY_PARTNO), 1);  // "P-100"
    afx::user::RunMainLoop();
    EXPECT_EQ(Column0().size(), 7u);
    EXPECT_EQ(Text(IDC_QUERY_PARTNO), L"P-100");
}

TEST_F(QueryPanelTest, TakingARowOverFillsTheFieldsTheTableNames) {
    // Two fields more than the list has columns: those two are left alone.
    CIni(ConfigPath()).WriteValue(L"EXPORTDATA", L"ListTitle",
                                  L"代码;名称;图号;版次;客户料号;规格;材质;料厚;表面处理;展开长;展开宽;物料类型;标准材料");
    Open(ModifyFrameFieldControls());
    m_dialog->SetDlgItemText(104, L"客户原值");
    m_dialog->SetDlgItemText(160, L"机型原值");

    // Nothing selected yet.
    afx::user::Click(Item(kUseRow));
    // Answers the "nothing selected" message box so that the main loop can go on.
    Script(L"msgbox ok");
    afx::user::RunMainLoop();
    // No row had been taken over yet, so field 112 stays empty.
    EXPECT_EQ(win::MessageBoxes().back().text, L"请先查询零件信息!");
    EXPECT_EQ(Text(112), L"");

    Search(IDC_QUERY_PARTNO, L"P-10002");
    afx::user::Click(Item(kUseRow));
    afx::user::RunMainLoop();
    struct Expect {
        UINT id;
        const wchar_t* text;
    } expected[] = {
        {112, L"P-10002"}, {116, L"侧板"},     {115, L"C-2002"},    {114, L"B"},
        {110, L"C-2002"},  {117, L"SPCC"},     {118, L"1.50"},      {144, L"喷粉"},  // the finish in 144
        {119, L"680"},     {172, L"460"},      {145, L"600*400*1.5"}, {111, L"钣金"},  // the library's kind
        {104, L"客户原值"}, {160, L"机型原值"},  // beyond the list's columns
        {kCheckThick, L"检查料厚"},              // not a field of this dialog
    };
    // The control id is streamed with any failure to show which field differs.
    for (const Expect& e : expected) EXPECT_EQ(Text(e.id), e.text) << e.id;
}

TEST_F(QueryPanelTest, TheInsertionTableAndItsLookUps) {
    struct Case {
        const wchar_t* field;
        int frame, modify;
    } cases[] = {
        {L"Finish", 131, 144}, {L"UnfoldWid", 171, 172}, {L"UnfoldLen", 119, 119},
        {L"mat", -1, -1},      // names compare exactly
        {L"FBuff", -1, -1},
    };
    // An unknown name, including "mat" differing only in case, gives -1 in both tables. UnfoldLen
    // maps to 119 in both tables, while Finish and UnfoldWid map to different controls in each.
    for (const Case& c : cases) {
        EXPECT_EQ(FieldToControlId(c.field), c.frame) << win::ToUtf8(c.field);
        EXPECT_EQ(ModifyFrameFieldControls().ControlId(c.field), c.modify) << win::ToUtf8(c.field);
    }
}

TEST_F(QueryPanelTest, CollapseAndExpandKeepTheLayoutAndRecordIt) {
    Open();
    CRect full, button;
    m_dialog->GetWindowRect(&full);
    ::GetWindowRect(Item(kCollapse), &button);
    // Formats a rectangle as "l,t,r,b" so that a failing comparison prints readable numbers.
    auto text = [](const CRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    };
    auto width = [&] {
        CRect r;
        m_dialog->GetWindowRect(&r);
        return text(r);
    };
    auto colDlg = [&] { return CIni(UserConfPath()).ReadValue(L"DIAFRAME", L"ColDlg").Str(); };

    afx::user::Click(Item(kCollapse));
    afx::user::RunMainLoop();
    std::string collapsed = width();
    // A collapsed dialog keeps its left, top and bottom, and ends 10 pixels right of the collapse
    // button.
    EXPECT_EQ(collapsed, text(CRect(full.left, full.top, button.right + 10, full.bottom)));
    EXPECT_EQ(Text(kCollapse), L">");
    EXPECT_EQ(colDlg(), L"1");

    // Collapse mode on a collapsed dialog keeps it so.
    ToggleCollapsed(m_dialog.get(), kCollapse, m_dialog->m_full, L"DIAFRAME", kCollapseCollapse);
    EXPECT_EQ(width(), collapsed);
    EXPECT_EQ(colDlg(), L"1");

    afx::user::Click(Item(kCollapse));
    afx::user::RunMainLoop();
    EXPECT_EQ(width(), text(full));
    EXPECT_EQ(Text(kCollapse), L"<");
    EXPECT_EQ(colDlg(), L"0");

    // Expand mode on a full-width dialog leaves it at m_full.
    ToggleCollapsed(m_dialog.get(), kCollapse, m_dialog->m_full, L"DIAFRAME", kCollapseExpand);
    EXPECT_EQ(width(), text(full));
}

TEST_F(QueryPanelTest, APickedOutlineGivesItsWidthAndHeight) {
    Open();
    {
        // The open polyline spans x 10 to 130.5 and y 10 to 90.25. That gives a width of 120.5 and
        // a height of 80.25, shown with two decimals.
        AcGePoint2dArray points;
        points.append(AcGePoint2d(10, 10));
        points.append(AcGePoint2d(130.5, 10));
        points.append(AcGePoint2d(130.5, 90.25));
        CreatePolyline(points);
        // The line lies far from the polyline, so the pick at 250,0 lands on the line alone.
        CreateLine(AcGePoint3d(200, 0, 0), AcGePoint3d(300, 0, 0));
    }
    m_dialog->SetDlgItemText(119, L"旧长");
    m_dialog->SetDlgItemText(172, L"旧宽");
    // A line is not an outline: the boxes keep their texts.
    afx::user::Click(Item(kPickOutline));
    Script(L"pick 250,0");
    afx::user::RunMainLoop();
    EXPECT_EQ(Text(119), L"旧长");
    EXPECT_TRUE(m_dialog->IsWindowVisible());

    afx::user::Click(Item(kPickOutline));
    Script(L"pick 70,10");
    afx::user::RunMainLoop();
    EXPECT_EQ(Text(119), L"120.50");
    EXPECT_EQ(Text(172), L"80.25");
    // Every entity opened while measuring must be closed again.
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);

    // The caller owns the returned font and deletes it.
    CFont* font = CreateDialogFont(16);
    LOGFONT lf{};
    font->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 16);
    EXPECT_STREQ(lf.lfFaceName, L"Arial");
    delete font;
}

}  // namespace
