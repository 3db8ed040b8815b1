// The process table dialog: its controls, the rows of its table, the table
// read back from the frame, the click test on the table, and the insert
// into the drawing and the database. The menus and queries are in
// DiaInsertProcMenus.cpp, the measurements in DiaInsertProcMeasure.cpp.
#include "DiaInsertProc.h"

#include <algorithm>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "CellEditEnter.h"
#include "ClickWait.h"
#include "DbSave.h"
#include "FrameDrawingCheck.h"
#include "FrameGeometry.h"
#include "Ini.h"
#include "ModifyEnt.h"
#include "PlugInDialog.h"
#include "PlugInFiles.h"
#include "QueryPanel.h"
#include "SharedTexts.h"
#include "TableBlocks.h"
#include "TableRead.h"
#include "TitleBlockTags.h"

namespace {

const ACHAR* const kFieldNameKey = L"FieldNameProc";

// The five frame values: edit and title-block tag.
struct FrameValueControl {
    int id;
    const ACHAR* const* tag;
};
const FrameValueControl kFrameValues[] = {
    {CDiaInsertProc::IDC_LEN, &g_szTagLen},         {CDiaInsertProc::IDC_WIDTH, &g_szTagWidth},
    {CDiaInsertProc::IDC_MAXLEN, &g_szTagMaxLen},   {CDiaInsertProc::IDC_BENDQTY, &g_szTagBendQty},
    {CDiaInsertProc::IDC_HOLEQTY, &g_szTagHoleQty},
};

}  // namespace

CDiaInsertProc* g_pDiaInsertProc = nullptr;

IMPLEMENT_DYNAMIC(CDiaInsertProc, CAdUiBaseDialog)

BEGIN_MESSAGE_MAP(CDiaInsertProc, CAdUiBaseDialog)
    ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CDiaInsertProc::OnKeepFocus)
    ON_LBN_SELCHANGE(CDiaInsertProc::IDC_KINDS, &CDiaInsertProc::OnKindSelChange)
    ON_LBN_SELCHANGE(CDiaInsertProc::IDC_TEXTS, &CDiaInsertProc::OnTextSelChange)
    ON_BN_CLICKED(CDiaInsertProc::IDC_ADD, &CDiaInsertProc::OnAddRow)
    ON_BN_CLICKED(CDiaInsertProc::IDC_INSERT, &CDiaInsertProc::OnInsertToDrawing)
    ON_BN_CLICKED(CDiaInsertProc::IDC_DELETE, &CDiaInsertProc::OnDeleteRows)
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDiaInsertProc::IDC_MEASURE, &CDiaInsertProc::OnMeasure)
    ON_BN_CLICKED(CDiaInsertProc::IDC_MOVE_UP, &CDiaInsertProc::OnMoveUp)
    ON_BN_CLICKED(CDiaInsertProc::IDC_MOVE_DOWN, &CDiaInsertProc::OnMoveDown)
    ON_BN_CLICKED(CDiaInsertProc::IDC_DATA_EXPORT, &CDiaInsertProc::OnDataExport)
    ON_BN_CLICKED(CDiaInsertProc::IDC_COUNT_QTY, &CDiaInsertProc::OnCountQty)
    ON_EN_CHANGE(CDiaInsertProc::IDC_KIND_SEARCH, &CDiaInsertProc::OnKindSearchChange)
    ON_EN_CHANGE(CDiaInsertProc::IDC_TEXT_SEARCH, &CDiaInsertProc::OnTextSearchChange)
    ON_EN_CHANGE(CDiaInsertProc::IDC_MACHINE_SEARCH, &CDiaInsertProc::OnMachineSearchChange)
    ON_BN_CLICKED(CDiaInsertProc::IDC_QUERY, &CDiaInsertProc::OnQuery)
    ON_NOTIFY(NM_CLICK, CDiaInsertProc::IDC_QUERY_LIST, &CDiaInsertProc::OnClickQueryList)
    ON_BN_CLICKED(CDiaInsertProc::IDC_USE_SELECTED, &CDiaInsertProc::OnUseSelectedProcesses)
    ON_BN_CLICKED(CDiaInsertProc::IDC_USE_ALL, &CDiaInsertProc::OnUseAllProcesses)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertProc::IDC_STEPS, &CDiaInsertProc::OnDblClkSteps)
    ON_LBN_DBLCLK(CDiaInsertProc::IDC_TEXTS, &CDiaInsertProc::OnDblClkText)
    ON_LBN_DBLCLK(CDiaInsertProc::IDC_MACHINES, &CDiaInsertProc::OnDblClkText)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertProc::OnQueryFieldEdit)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertProc::OnQueryFieldSelect)
    ON_BN_CLICKED(CDiaInsertProc::IDC_COLLAPSE, &CDiaInsertProc::OnToggleQueryPanel)
    ON_NOTIFY(NM_CLICK, CDiaInsertProc::IDC_TABLE, &CDiaInsertProc::OnClickTable)
    ON_BN_CLICKED(CDiaInsertProc::IDC_COPY_COUNTS, &CDiaInsertProc::OnCopyCountsToRow)
    ON_BN_CLICKED(CDiaInsertProc::IDC_COPY_BENDS, &CDiaInsertProc::OnCopyBendsToRow)
END_MESSAGE_MAP()

CDiaInsertProc::CDiaInsertProc(CWnd* pParent, HINSTANCE hInstance)
    : CAdUiBaseDialog(IDD, pParent, hInstance), m_mapFrameAtt(10), m_mapKindMenu(10), m_mapSetMenu(10) {
    m_idsOldRows.setLogicalLength(0);
    m_idsOldRows.setGrowLength(8);
}

CDiaInsertProc::~CDiaInsertProc() {
    // The window, and with it the table that used the font, is gone by now.
    delete m_pTableFont;
}

void CDiaInsertProc::DoDataExchange(CDataExchange* pDX) {
    CAdUiBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KINDS, m_lbKind);
    DDX_Control(pDX, IDC_TEXTS, m_lbText);
    DDX_Control(pDX, IDC_MACHINES, m_lbMachine);
    DDX_Control(pDX, IDC_TABLE, m_listTable);
    DDX_Control(pDX, IDC_NOTE, m_cbNote);
    DDX_Control(pDX, IDC_STEPS, m_listSteps);
    DDX_Control(pDX, IDC_QUERY_LIST, m_listQuery);
}

BOOL CDiaInsertProc::PreTranslateMessage(MSG* pMsg) {
    if (EndCellEditOnEnter(pMsg)) return TRUE;
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        OnAddRow();
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        OnClose();
        return TRUE;
    }
    return CAdUiBaseDialog::PreTranslateMessage(pMsg);
}

BOOL CDiaInsertProc::OnInitDialog() {
    CAdUiBaseDialog::OnInitDialog();
    m_pTableFont = CreateDialogFont(16);
    m_listTable.SetFont(m_pTableFont, TRUE);
    m_rcFull = GetFullDialogRect(this);
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csSection = L"DIAPROC";
    m_csUserIni = PlugInFilePath(g_szUserConfIni);
    m_csStatKey = L"DataStat";
    CreateEmptyFileIfMissing(m_csUserIni);
    CIni user(m_csUserIni);
    CheckDlgButton(IDC_WRITE_DB, user.ReadValue(m_csSection, m_csStatKey, L"1") == L"1" ? BST_CHECKED : BST_UNCHECKED);
    m_csColDlg = user.ReadValue(m_csSection, L"ColDlg", L"1");
    if (m_csColDlg == L"1") OnToggleQueryPanel();
    CenterWindow();
    LoadAutoQuery(this, IDC_AUTO_QUERY);
    SetupQueryPanel(m_listQuery, this);

    m_listTable.LoadColumnsFromIni(m_csIniPath, m_csSection);
    m_listSteps.LoadColumnsFromIni(m_csIniPath, m_csSection);
    m_listTable.LoadDropListsFromIni(m_csIniPath, m_csSection);
    m_listTable.InitListStyle();

    LoadExistingTable();
    ShowFrameValues();
    LoadStdProcesses();
    LoadProcessSets();
    return TRUE;
}

LRESULT CDiaInsertProc::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

CString CDiaInsertProc::SelectedText(CListBox& listBox) {
    CString text;
    const int selected = listBox.GetCurSel();
    if (selected >= 0) listBox.GetText(selected, text);
    return text;
}

CString CDiaInsertProc::NumberText(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

// ---- the table and the frame --------------------------------------------------------------

void CDiaInsertProc::ShowFrameValues() {
    GetBlockAttributes(m_idFrame, m_mapFrameAtt);
    for (const FrameValueControl& value : kFrameValues) {
        CString text;
        m_mapFrameAtt.Lookup(*value.tag, text);
        SetDlgItemText(value.id, text);
    }
}

void CDiaInsertProc::LoadExistingTable() {
    CStringArray values;
    int columns = 0;
    if (!ReadTableRows(m_idFrame, m_csSection, g_szBlkProc, L"YLL", m_idsOldRows, values, columns)) return;
    m_listTable.DeleteAllItems();
    const int rows = static_cast<int>(values.GetSize()) / columns;
    // Rows in the order of their numbers as drawn; equal numbers keep the
    // order read, and the numbers themselves stay as they are.
    std::vector<std::pair<int, int>> order;
    for (int r = 0; r < rows; ++r) order.emplace_back(_wtoi(values[r * columns]), r);
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    for (const auto& entry : order) {
        CStringArray cells;
        for (int c = 0; c < columns; ++c) cells.Add(values[entry.second * columns + c]);
        m_listTable.AddRow(cells);
    }
}

void CDiaInsertProc::OnAddRow() {
    const CString kind = SelectedText(m_lbKind);
    const CString text = SelectedText(m_lbText);
    if (kind.IsEmpty() || text.IsEmpty()) {
        AfxMessageBox(L"工序内容与工序名称不能为空!", MB_OK);
        return;
    }
    CMapStringToString fieldValues;
    fieldValues.SetAt(L"ProcedureIndex", NumberText(m_listTable.GetItemCount() + 1));
    fieldValues.SetAt(L"ProcedureKind", kind);
    fieldValues.SetAt(L"ProcedureText", text);
    fieldValues.SetAt(L"MachineCode", SelectedText(m_lbMachine));
    fieldValues.SetAt(L"ProcLeadTime", GetDlgItem(IDC_LEAD_TIME)->GetWindowTextString());
    fieldValues.SetAt(L"ProcCycleTime", GetDlgItem(IDC_CYCLE_TIME)->GetWindowTextString());
    fieldValues.SetAt(L"FNote", GetDlgItem(IDC_NOTE)->GetWindowTextString());
    fieldValues.SetAt(L"FBendQty", GetDlgItem(IDC_QTY1)->GetWindowTextString());
    fieldValues.SetAt(L"UnitCode", GetDlgItem(IDC_UNIT)->GetWindowTextString());
    fieldValues.SetAt(L"FQty", GetDlgItem(IDC_QTY2)->GetWindowTextString());
    fieldValues.SetAt(L"ProcCode", GetDlgItem(IDC_PROC_CODE)->GetWindowTextString());
    CStringArray names, row;
    CIni(m_csIniPath).ReadList(m_csSection, kFieldNameKey, &names, L";");
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        CString value;
        fieldValues.Lookup(names[i], value);  // a name not listed gives an empty cell
        row.Add(value);
    }
    m_listTable.AddRow(row);
}

void CDiaInsertProc::OnDeleteRows() {
    int first = m_listTable.GetSelectedRow();
    const bool all = first < 0;
    if (all) {
        if (AfxMessageBox(L"是否要删除所有工艺?", MB_YESNO) != IDYES) return;
        first = 0;
    }
    for (int r = m_listTable.GetItemCount() - 1; r >= 0; --r)
        if (all || (m_listTable.GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED)) m_listTable.DeleteItem(r);
    for (int r = first; r < m_listTable.GetItemCount(); ++r) m_listTable.SetItemText(r, 0, NumberText(r + 1));
    if (first > 0) m_listTable.SetItemState(first - 1, LVIS_SELECTED, LVIS_SELECTED);
}

void CDiaInsertProc::SwapRows(int a, int b, int base) {
    const int columns = m_listTable.GetColumnCount();
    for (int c = 1; c < columns; ++c) {
        CString textA = m_listTable.GetItemText(a, c);
        m_listTable.SetItemText(a, c, m_listTable.GetItemText(b, c));
        m_listTable.SetItemText(b, c, textA);
    }
    m_listTable.SetItemText(a, 0, NumberText(a + base));
    m_listTable.SetItemText(b, 0, NumberText(b + base));
}

void CDiaInsertProc::OnMoveUp() {
    const int row = m_listTable.GetSelectedRow();
    if (row <= 0) return;
    for (int r = row; r < m_listTable.GetItemCount(); ++r) m_listTable.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SwapRows(row, row - 1, 1);
    m_listTable.SetItemState(row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listTable.SetFocus();
}

void CDiaInsertProc::OnMoveDown() {
    const int row = m_listTable.GetSelectedRow();
    if (row < 0 || row >= m_listTable.GetItemCount() - 1) return;
    for (int r = row; r < m_listTable.GetItemCount(); ++r) m_listTable.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SwapRows(row, row + 1, 1);
    m_listTable.SetItemState(row + 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listTable.SetFocus();
}

int CDiaInsertProc::AppendNumberedRow() {
    CStringArray cells;
    cells.Add(NumberText(m_listTable.GetItemCount() + 1));
    for (int c = 1; c < m_listTable.GetColumnCount(); ++c) cells.Add(L"");
    m_listTable.AddRow(cells);
    return m_listTable.GetItemCount() - 1;
}

void CDiaInsertProc::OnClickTable(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // The list stays inside its own processing of the click while we wait,
    // so its notification stays valid; the dialog may not.
    const NMITEMACTIVATE* click = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    switch (WaitForSecondClick(m_hWnd)) {
    case kClickDialogGone:
    case kClickQuit:
        return;
    case kClickDouble:
        m_listTable.OnClickCell(pNMHDR, pResult);
        return;
    case kClickSingle:
        break;
    }
    // Where the click was, not where the cursor went during the wait.
    LVHITTESTINFO hit = {};
    hit.pt = click->ptAction;
    m_listTable.SubItemHitTest(&hit);
    m_iClickRow = hit.iItem;
    m_iClickCol = hit.iSubItem;
    const CPoint point(click->ptAction);
    if (m_iClickCol == m_iKindCol)
        ShowKindMenu(point);
    else if (m_iClickCol == 0)
        ShowSetMenu(point);
    else if (m_iClickCol == 2)
        ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseExpand);
}

void CDiaInsertProc::OnToggleQueryPanel() {
    ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseToggle);
}

void CDiaInsertProc::OnClose() {
    ShowWindow(SW_HIDE);
    EndModelessDialog(g_pDiaInsertProc);
}

// ---- the insert -------------------------------------------------------------------------------

void CDiaInsertProc::OnInsertToDrawing() {
    // The dialog stays bound to the drawing it opened in; another drawing
    // must not get its table, nor the database rows no drawing holds.
    if (!CheckFrameOfCurrentDrawing(m_idFrame)) return;
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    m_listTable.SaveColumnWidthsToIni(m_csIniPath, m_csSection);
    m_listSteps.SaveColumnWidthsToIni(m_csIniPath, m_csSection);
    const int rows = m_listTable.GetItemCount();
    if (rows < 1 && AfxMessageBox(L"是否要删除所有工艺流程?", MB_YESNO) != IDYES) return;
    ShowWindow(SW_HIDE);
    CDocLock lock;
    // The row block first: when it cannot be made, the drawn table, the
    // title block and the database stay, and the rows stay in the dialog.
    AcDbObjectId blockId;
    if (rows > 0 && !CreateTableBlock(&blockId)) {
        ShowWindow(SW_SHOW);
        return;
    }
    WriteFrameValues();
    EraseEntities(m_idsOldRows);
    AcGePoint3d point(100, 100, 0);
    AcGeScale3d scale(0.5, 0.5, 0.5);
    AcGePoint3dArray points;
    GetTableInsertPoints(m_idFrame, &scale, points);
    if (points.length() > kTableProc) point = points[kTableProc];
    if (rows > 0) InsertTableBlock(blockId, point, scale);
    if (SaveUserConf() == L"1") SaveToDb();
    EndModelessDialog(g_pDiaInsertProc);
    acutPrintf(L"\n工艺流程插入完成!\n");
}

void CDiaInsertProc::WriteFrameValues() {
    // The title block as it stands now: the frame may have been edited
    // since the dialog opened, and those edits must stay.
    GetBlockAttributes(m_idFrame, m_mapFrameAtt);
    for (const FrameValueControl& value : kFrameValues)
        m_mapFrameAtt.SetAt(*value.tag, GetDlgItem(value.id)->GetWindowTextString());
    {
        CDocLock lock;
        SetBlockAttributes(m_idFrame, m_mapFrameAtt);
    }
    if (SaveUserConf() == L"1") SaveFrameToDb(m_mapFrameAtt);
}

bool CDiaInsertProc::CreateTableBlock(AcDbObjectId* pBlockId) {
    return CreateTableRowBlock(pBlockId, m_csIniPath, m_csSection, g_szBlkProc, g_szBaseProc, L"创建工艺流程图块失败!");
}

void CDiaInsertProc::InsertTableBlock(AcDbObjectId blockId, AcGePoint3d point, AcGeScale3d scale) {
    InsertTable(blockId, &point, &scale, m_csIniPath, m_csSection, &m_listTable);
}

CString CDiaInsertProc::SaveUserConf() {
    SaveAutoQuery(this, IDC_AUTO_QUERY);
    const CString stat = IsDlgButtonChecked(IDC_WRITE_DB) == BST_CHECKED ? L"1" : L"0";
    CIni user(m_csUserIni);
    user.WriteValue(m_csSection, m_csStatKey, stat);
    user.WriteValue(m_csSection, L"ColDlg", m_csColDlg);
    return stat;
}

void CDiaInsertProc::SaveToDb() {
    if (m_idFrame.isNull()) return;
    CMapStringToString frame;
    GetBlockAttributes(m_idFrame, frame);
    CString drawingNo;
    frame.Lookup(g_szTagDrawNo, drawingNo);
    // Rows under an empty number would replace those of every frame
    // without one, and could never be found again.
    if (drawingNo.IsEmpty()) {
        acutPrintf(L"\n%s属性值不能为空!", g_szTagDrawNo);
        return;
    }
    if (!CheckRowsNotApproved(g_ProcRows, drawingNo)) return;
    CStringArray names, values;
    g_ProcRows.fillColumns(names);
    const int columns = static_cast<int>(names.GetSize());
    for (int r = 0; r < m_listTable.GetItemCount(); ++r)
        for (int c = 0; c < columns; ++c) values.Add(m_listTable.GetItemText(r, c));
    if (ReplaceTableRows(g_ProcRows, L"工艺流程数据", drawingNo, values, columns)) SaveFrameToDb(frame);
}
