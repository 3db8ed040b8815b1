/*
 * Implements the part-query panel shared by the frame and table dialogs. SetupQueryPanel sets up
 * the result columns and the search histories when a dialog opens. Each query step collects the
 * four search boxes' texts into a map from view column to text. RunPartQuery turns that map into
 * LIKE conditions on the view and splits the flat result into rows of the [EXPORTDATA] FieldName
 * count. FillFromSelectedRow then copies a chosen row into the dialog's controls through a
 * field-to-control table. CQueryPanelDialog ties these to its handlers and keeps its collapse,
 * auto-query and write-box state in UserConf.ini.
 */
#include "QueryPanel.h"

#include "ArxUtility.h"
#include "DbAccess.h"
#include "DiaCustIni.h"
#include "GeomSelect.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"

namespace {

const ACHAR* const kHistorySection = L"History";

// A search box, the view column it searches and its [History] value list.
struct SearchBox {
    UINT id;
    const ACHAR* column;
    const ACHAR* historyKey;
};
// The part-spec box searches the PartSpec column, but its history list is kept under CustPartNo.
const SearchBox kSearchBoxes[] = {
    {IDC_QUERY_PARTNO, L"PartNo", L"PartNo"},
    {IDC_QUERY_PARTNAME, L"PartName", L"PartName"},
    {IDC_QUERY_CUSTNO, L"CustNo", L"CustNo"},
    {IDC_QUERY_PARTSPEC, L"PartSpec", L"CustPartNo"},
};

const FieldControl kFrameFields[] = {
    {L"CustomerNo", 104}, {L"Finish", 131},    {L"CustPartNo", 110},  {L"PartNo", 112},   {L"CustVer", 114},
    {L"CustNo", 115},     {L"PartName", 116},  {L"Mat", 117},         {L"Thick", 118},    {L"UnfoldLen", 119},
    {L"ProductName", 160}, {L"UnfoldWid", 171}, {L"MatKind", 111},    {L"FMatSpec", 145},
};
// This differs from kFrameFields only in Finish (144 instead of 131) and UnfoldWid (172 instead of
// 171).
const FieldControl kModifyFrameFields[] = {
    {L"CustomerNo", 104}, {L"Finish", 144},    {L"CustPartNo", 110},  {L"PartNo", 112},   {L"CustVer", 114},
    {L"CustNo", 115},     {L"PartName", 116},  {L"Mat", 117},         {L"Thick", 118},    {L"UnfoldLen", 119},
    {L"ProductName", 160}, {L"UnfoldWid", 172}, {L"MatKind", 111},    {L"FMatSpec", 145},
};

// The text a search box stands for: its window text, or, for the box whose
// selection has just changed, the entry now selected.
CString SearchText(CWnd* dialog, UINT id, UINT changedBox) {
    CWnd* box = dialog->GetDlgItem(static_cast<int>(id));
    // A missing control gives an empty text, and AddLikeCondition later skips empty texts.
    if (!box) return CString();
    if (id == changedBox) {
        CComboBox* combo = static_cast<CComboBox*>(box);
        int selected = combo->GetCurSel();
        // With no selection (CB_ERR), the box's window text is used as for any other box.
        if (selected != CB_ERR) {
            CString text;
            combo->GetLBText(selected, text);
            return text;
        }
    }
    return box->GetWindowTextString();
}

}  // namespace

int FieldControlTable::ControlId(const CString& field) const {
    // A linear scan with exact, case-sensitive CString comparison; the first matching entry wins.
    for (size_t i = 0; i < m_count; ++i)
        if (field == m_entries[i].field) return m_entries[i].controlId;
    return -1;
}

const FieldControlTable& FrameFieldControls() {
    // This function-local static is built once on first use and shared by every caller; its count
    // is the array length, 14.
    static const FieldControlTable table(kFrameFields, sizeof(kFrameFields) / sizeof(kFrameFields[0]));
    return table;
}

const FieldControlTable& ModifyFrameFieldControls() {
    static const FieldControlTable table(kModifyFrameFields, sizeof(kModifyFrameFields) / sizeof(kModifyFrameFields[0]));
    return table;
}

// This always looks in the insertion table, never in the modification one.
int FieldToControlId(const CString& field) { return FrameFieldControls().ControlId(field); }

BOOL SetupQueryPanel(CMyListCtrl& list, CWnd* dialog) {
    CString ini = PlugInFilePath(g_szConfigIni);
    list.LoadColumnsFromIni(ini, g_szExportSection);
    CUIntArray ids;
    CStringArray keys;
    // ids and keys are filled in step, so index i of each names the same box, in kSearchBoxes
    // order.
    for (const SearchBox& box : kSearchBoxes) {
        ids.Add(box.id);
        keys.Add(box.historyKey);
    }
    FillCombosFromIni(dialog, ids, keys, ini, kHistorySection, TRUE);
    return TRUE;
}

void LoadAutoQuery(CWnd* dialog, UINT checkId) {
    // A missing key reads as "1", so auto-query starts ticked; any value other than exactly "1"
    // counts as clear.
    CString value = CIni(PlugInFilePath(g_szUserConfIni)).ReadValue(g_szFrameSection, L"AutoQuery", L"1");
    dialog->CheckDlgButton(static_cast<int>(checkId), value == L"1" ? BST_CHECKED : BST_UNCHECKED);
}

void SaveAutoQuery(CWnd* dialog, UINT checkId) {
    CIni(PlugInFilePath(g_szUserConfIni))
        .WriteValue(g_szFrameSection, L"AutoQuery", IsChecked(dialog, checkId) ? L"1" : L"0");
}

BOOL IsChecked(CWnd* dialog, UINT checkId) {
    return dialog->IsDlgButtonChecked(static_cast<int>(checkId)) == BST_CHECKED;
}

void AddLikeCondition(CADOStatement& statement, const CString& column, const CString& value) {
    if (value.IsEmpty()) return;
    // Only the value is bound as a parameter; the column name becomes part of the SQL text. isnull
    // turns NULL into empty so such rows can still match.
    statement.AppendCondition(L" and isnull(" + column + L",'') like ?", CADOStatement::Contains(value));
}

void RunPartQuery(const CMapStringToString& conditions, CMyListCtrl& list) {
    // The list is emptied first, so an empty or failed query leaves it blank instead of showing
    // the previous rows.
    list.DeleteAllItems();
    CStringArray fields;
    ReadConfigList(g_szExportSection, L"FieldName", fields);
    const INT_PTR n = fields.GetSize();

    // With "where 1=1" in place, every condition can be appended the same way as " and ...".
    CADOStatement statement(L"SELECT TOP 200 * FROM VwPartInfoForCAD where 1=1");
    POSITION pos = conditions.GetStartPosition();
    while (pos) {
        CString column, text;
        conditions.GetNextAssoc(pos, column, text);
        // Empty column keys are skipped here and empty texts inside AddLikeCondition, so with all
        // boxes empty the view's first 200 rows come back unfiltered.
        if (!column.IsEmpty()) AddLikeCondition(statement, column, text);
    }
    CStringArray values;
    QueryToArray(statement, fields, values);
    // With no configured fields the flat result can't be split into rows, and with n at zero the
    // loop below would never advance.
    if (n == 0) return;
    // A short last row (a read that failed half-way) is dropped.
    for (INT_PTR start = 0; start + n <= values.GetSize(); start += n) {
        CStringArray row;
        for (INT_PTR i = 0; i < n; ++i) row.Add(values[start + i]);
        list.AddRow(row);
    }
    if (list.GetItemCount() > 0) list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void RunQueryStep(CWnd* dialog, CMyListCtrl& list, UINT autoQueryId, BOOL forced, UINT changedBox) {
    // A forced run ignores the check box; an unforced run with the box clear leaves the list as it
    // was.
    if (!forced && !IsChecked(dialog, autoQueryId)) return;
    CMapStringToString conditions;
    // Every box adds an entry keyed by its view column, even when its text is empty.
    for (const SearchBox& box : kSearchBoxes) conditions.SetAt(box.column, SearchText(dialog, box.id, changedBox));
    RunPartQuery(conditions, list);
}

bool FillFromSelectedRow(CMyListCtrl& list, CWnd* dialog, const FieldControlTable& table) {
    int row = list.GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(L"请先查询零件信息!");
        return false;
    }
    CStringArray fields;
    ReadConfigList(g_szExportSection, L"FieldName", fields);
    // FieldName entries and list columns pair up by index, so i stops at the shorter of the two. A
    // field without a control id (-1), or whose control this dialog lacks, is skipped.
    for (INT_PTR i = 0; i < fields.GetSize() && i < list.GetColumnCount(); ++i) {
        int id = table.ControlId(fields[i]);
        if (id < 0) continue;
        if (CWnd* control = dialog->GetDlgItem(id)) control->SetWindowText(list.GetItemText(row, static_cast<int>(i)));
    }
    return true;
}

CRect GetFullDialogRect(CWnd* dialog) {
    CRect rect;
    dialog->GetWindowRect(&rect);
    // Kept in client coordinates; ToggleCollapsed converts it back to screen coordinates before
    // moving the window.
    dialog->ScreenToClient(&rect);
    return rect;
}

void ToggleCollapsed(CWnd* dialog, UINT buttonId, const CRect& fullRect, LPCTSTR section, int mode) {
    CRect rect = fullRect;
    bool collapse;
    // Toggle decides by the current width: at or above the full width the dialog counts as
    // expanded and collapses; narrower, it expands.
    if (mode == kCollapseToggle) {
        CRect current;
        dialog->GetWindowRect(&current);
        collapse = current.Width() >= fullRect.Width();
    } else {
        // kCollapseExpand expands; any other mode value collapses.
        collapse = mode != kCollapseExpand;
    }
    CWnd* button = dialog->GetDlgItem(static_cast<int>(buttonId));
    // Without the button the rectangle stays full, so a collapse request then ends expanded.
    if (collapse && button) {
        CRect buttonRect;
        button->GetWindowRect(&buttonRect);
        dialog->ScreenToClient(&buttonRect);
        // Only the right edge moves: the dialog keeps its left, top and bottom and ends 10 units
        // right of the button's right edge.
        rect.right = buttonRect.right + 10;
    }
    // The state is judged from the resulting width, not from the request, so the button text and
    // ColDlg match what is shown.
    bool collapsed = rect.Width() < fullRect.Width();
    if (button) button->SetWindowText(collapsed ? L">" : L"<");
    CIni(PlugInFilePath(g_szUserConfIni)).WriteValue(section, L"ColDlg", collapsed ? L"1" : L"0");
    dialog->ClientToScreen(&rect);
    dialog->MoveWindow(&rect, TRUE);
}

const ACHAR* const kOutlinePrompt = L"\n选择工件外形";

void PickOutlineSize(CWnd* dialog, UINT widthId, UINT heightId, LPCTSTR prompt) {
    AcDbObjectId idOutline;
    {
        CArxObjectPtr<AcDbPolyline> pOutline;
        CString question = prompt;
        // A nonzero result counts as a failed pick: the dialog is shown again and both edits keep
        // their text.
        if (pOutline.Select(AcDb::kForRead, question) != 0) {
            dialog->ShowWindow(SW_SHOW);
            return;
        }
        idOutline = pOutline->objectId();
        pOutline.Close();
    }
    AcGePoint3d ptMin, ptMax;
    // Width and height are the x and y spans of the extents. For example, min (10,5) and max
    // (110,45) give "100.00" and "40.00".
    GetEntityExtents(idOutline, ptMin, ptMax);
    CString text;
    text.Format(L"%.2f", ptMax.x - ptMin.x);
    dialog->SetDlgItemText(static_cast<int>(widthId), text);
    text.Format(L"%.2f", ptMax.y - ptMin.y);
    dialog->SetDlgItemText(static_cast<int>(heightId), text);
}

CFont* CreateDialogFont(int height) {
    CFont* font = new CFont;
    // Width 0 lets the font mapper pick a width to match the height.
    font->CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 32, L"Arial");
    return font;
}

// ---- the frame and table dialogs' base ---------------------------------------------------

IMPLEMENT_DYNAMIC(CQueryPanelDialog, CPlugInDialog)

BEGIN_MESSAGE_MAP(CQueryPanelDialog, CPlugInDialog)
END_MESSAGE_MAP()

CQueryPanelDialog::CQueryPanelDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance, LPCTSTR section,
                                     const QueryPanel& panel)
    : CPlugInDialog(templateId, pParent, hInstance), m_csSection(section), m_csStatKey(L"DataStat"), m_panel(panel) {}

void CQueryPanelDialog::DoDataExchange(CDataExchange* pDX) {
    CPlugInDialog::DoDataExchange(pDX);
    // Bound only when the dialog names a list control; with listId 0, m_listQuery gets no window.
    if (m_panel.listId) DDX_Control(pDX, m_panel.listId, m_listQuery);
}

BOOL CQueryPanelDialog::OnInitDialog() {
    CPlugInDialog::OnInitDialog();
    // Measured before any collapse, so m_rcFull is the full, expanded size.
    m_rcFull = GetFullDialogRect(this);
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csUserIni = PlugInFilePath(g_szUserConfIni);
    // Created before the first read of UserConf.ini below.
    CreateEmptyFileIfMissing(m_csUserIni);
    LoadCheckBox(IDC_WRITE_DB, m_csStatKey, L"1");
    if (m_panel.collapseId) {
        // A missing ColDlg reads as "1", so a dialog opens collapsed until it is recorded as
        // expanded.
        m_csColDlg = CIni(m_csUserIni).ReadValue(m_csSection, L"ColDlg", L"1");
        // Only collapsing happens here; a dialog that opens expanded is already at its full size.
        if (m_panel.opening == kPanelCollapsed || m_csColDlg == L"1")
            ToggleCollapsed(this, m_panel.collapseId, m_rcFull, m_csSection, kCollapseCollapse);
    }
    // Centred after the collapse, so a narrowed dialog is centred at its narrowed width.
    CenterWindow();
    // The auto-query id stands for the whole panel: without it, neither the box nor the list and
    // search boxes are set up.
    if (m_panel.autoQueryId) {
        LoadAutoQuery(this, m_panel.autoQueryId);
        SetupQueryPanel(m_listQuery, this);
    }
    return TRUE;
}

CString CQueryPanelDialog::SaveDialogState() {
    if (m_panel.autoQueryId) SaveAutoQuery(this, m_panel.autoQueryId);
    SaveCheckBox(IDC_WRITE_DB, m_csStatKey);
    // Writes ColDlg as it was read at opening. A collapse or expand during the session, which
    // ToggleCollapsed wrote at once, is replaced by that value.
    if (m_panel.collapseId) CIni(m_csUserIni).WriteValue(m_csSection, L"ColDlg", m_csColDlg);
    return IsChecked(this, IDC_WRITE_DB) ? L"1" : L"0";
}

void CQueryPanelDialog::LoadCheckBox(int id, LPCTSTR key, LPCTSTR defaultValue) {
    // Only exactly "1" ticks the box.
    const bool ticked = CIni(m_csUserIni).ReadValue(m_csSection, key, defaultValue) == L"1";
    CheckDlgButton(id, ticked ? BST_CHECKED : BST_UNCHECKED);
}

void CQueryPanelDialog::SaveCheckBox(int id, LPCTSTR key) {
    CIni(m_csUserIni).WriteValue(m_csSection, key, IsChecked(this, id) ? L"1" : L"0");
}

void CQueryPanelDialog::QueryParts(bool force, UINT changedBox) {
    RunQueryStep(this, m_listQuery, m_panel.autoQueryId, force ? TRUE : FALSE, changedBox);
}

void CQueryPanelDialog::EditCustomLists() {
    // Resource lookups use this module's resources until the end of this scope, so the custom-list
    // dialog's template is found.
    CAcModuleResourceOverride resources;
    CDiaCustIni dlg(NULL, NULL);
    dlg.m_csSection = m_csSection;
    dlg.DoModal();
}

bool CQueryPanelDialog::UseQueryRow() {
    // A panel whose results are taken over otherwise (the process table's steps) has no table.
    return m_panel.fields && FillFromSelectedRow(m_listQuery, this, *m_panel.fields);
}

// The query button forces a run; typing in a box runs only while auto-query is ticked.
void CQueryPanelDialog::OnQuery() { QueryParts(true); }
void CQueryPanelDialog::OnQueryFieldEdit(UINT) { QueryParts(false); }
// A selection change passes the box id so SearchText reads the newly selected entry.
void CQueryPanelDialog::OnQueryFieldSelect(UINT id) { QueryParts(false, id); }

// The result is not used here; the no-selection message is the only feedback.
void CQueryPanelDialog::OnUseQueryRow() { UseQueryRow(); }

void CQueryPanelDialog::OnToggleQueryPanel() {
    // Toggle mode goes by the dialog's current width and writes ColDlg at once.
    ToggleCollapsed(this, m_panel.collapseId, m_rcFull, m_csSection, kCollapseToggle);
}
