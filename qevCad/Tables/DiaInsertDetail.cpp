/*
 * Runs the detail-table dialog on top of CTableDialog, which gets the table descriptor and the
 * query-panel controls. New rows take a code from the row count plus the hidden combos' texts. A
 * popup on column 1 lists the work types under menu ids from ID_MENU_FIRST_WORK_TYPE, and
 * OnCommand maps those ids back through m_mapWorkType. Double-clicking a query result fills the
 * combos, then adds or modifies a row and collapses the panel.
 */
#include "DiaInsertDetail.h"

#include "FrameGeometry.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TablePopup.h"

namespace {

// The hidden combos a new row is made of, by column from 1.
const int kRowCombos[] = {CDiaInsertDetail::IDC_WORK_TYPE, CDiaInsertDetail::IDC_SIZE, CDiaInsertDetail::IDC_QUANTITY,
                          CDiaInsertDetail::IDC_HOLE, CDiaInsertDetail::IDC_CATEGORY};

// A query result's fields and the hidden combos that take them.
const FieldControl kQueryFields[] = {
    {L"CustNo", CDiaInsertDetail::IDC_SIZE},
    {L"MatKind", CDiaInsertDetail::IDC_CATEGORY},
    {L"UnfoldLen", CDiaInsertDetail::IDC_HOLE},
};
// The count is taken from the array, so adding a field needs no other change here.
const FieldControlTable kQueryFieldTable(kQueryFields, sizeof kQueryFields / sizeof kQueryFields[0]);

// The drawn rows in the order read; a moved row keeps its letter.
const TableDialogKind kDetailTable{g_DetailRows,
                                   g_szBaseDetails,
                                   L"创建明细栏图块失败!",
                                   kTableDetail,
                                   L"明细栏数据",
                                   L"YL",
                                   false,
                                   DetailRowCode,
                                   true,
                                   L"是否要删除所有明细?",
                                   L"\n明细栏插入完成!\n",
                                   nullptr};

}  // namespace

// End passes this pointer to EndModelessDialog.
CDiaInsertDetail* g_pDiaInsertDetail = nullptr;

IMPLEMENT_DYNAMIC(CDiaInsertDetail, CTableDialog)

BEGIN_MESSAGE_MAP(CDiaInsertDetail, CTableDialog)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_INSERT, &CDiaInsertDetail::OnInsertToDrawing)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_ADD, &CDiaInsertDetail::OnAddRow)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_DELETE, &CDiaInsertDetail::OnDeleteRows)
    ON_NOTIFY(NM_CLICK, CDiaInsertDetail::IDC_TABLE, &CDiaInsertDetail::OnClickTable)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_MODIFY, &CDiaInsertDetail::OnModifyRow)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertDetail::IDC_TABLE, &CDiaInsertDetail::OnDblClkTable)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_CUSTOMIZE, &CDiaInsertDetail::OnCustomize)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_IMPORT, &CDiaInsertDetail::OnImportData)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_MOVE_UP, &CDiaInsertDetail::OnMoveUp)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_MOVE_DOWN, &CDiaInsertDetail::OnMoveDown)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_QUERY, &CDiaInsertDetail::OnQuery)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_USE_QUERY_ROW, &CDiaInsertDetail::OnUseQueryRow)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertDetail::IDC_QUERY_LIST, &CDiaInsertDetail::OnDblClkQueryList)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertDetail::OnQueryFieldEdit)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertDetail::OnQueryFieldSelect)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_COLLAPSE, &CDiaInsertDetail::OnToggleQueryPanel)
END_MESSAGE_MAP()

// The panel opens collapsed whatever the dialog kept.
CDiaInsertDetail::CDiaInsertDetail(CWnd* pParent, HINSTANCE hInstance)
    : CTableDialog(IDD, pParent, hInstance, kDetailTable,
                   {IDC_AUTO_QUERY, IDC_QUERY_LIST, IDC_COLLAPSE, kPanelCollapsed, &kQueryFieldTable}),
      m_mapWorkType(10) {}

CDiaInsertDetail::~CDiaInsertDetail() = default;

void CDiaInsertDetail::LoadLists() { FillCombos(); }

// Called when the lists load and again after customizing, so the combos always show the current
// ini lists.
void CDiaInsertDetail::FillCombos() {
    CUIntArray ids;
    CStringArray keys;
    const struct {
        int id;
        const ACHAR* key;
    } lists[] = {{IDC_SEQUENCE, L"DiaSequ"}, {IDC_WORK_TYPE, L"DiaWorkType"}, {IDC_SIZE, L"DiaSpec"},
                 {IDC_QUANTITY, L"DiaNumber"}, {IDC_HOLE, L"DiaHole"}};
    for (const auto& list : lists) {
        ids.Add(static_cast<UINT>(list.id));
        keys.Add(list.key);
    }
    FillCombosFromIni(this, ids, keys, m_csIniPath, m_csSection, FALSE);

    CStringArray kinds;
    FillMaterialKinds(this, IDC_CATEGORY, kinds);
    // Column 5 is the category, the same place IDC_CATEGORY fills in a new row, so the in-cell
    // drop list offers the same kinds.
    m_listTable.SetColumnDropList(5, kinds, FALSE);
    UseTableFont();
}

// The code comes from the current row count: with 3 rows the next is DetailRowCode(3).
CString CDiaInsertDetail::NextRowCode() const { return DetailRowCode(m_listTable.GetItemCount()); }

void CDiaInsertDetail::AppendRow(const CStringArray& cells) { m_listTable.AddRow(cells); }

// The menu is rebuilt on each click. The map is cleared and ids restart, so with first id F and
// two work types, F maps to the first and F+1 to the second. Keys are the ids in decimal text.
void CDiaInsertDetail::ShowWorkTypeMenu(CPoint point) {
    TrackTablePopup(this, m_listTable, point, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON,
                    [this](CMenu* popup) {
                        m_mapWorkType.RemoveAll();
                        m_iNextMenuId = ID_MENU_FIRST_WORK_TYPE;
                        popup->AppendMenu(MF_STRING, ID_MENU_BLANK_ROW, L"新增空白行");
                        popup->AppendMenu(MF_STRING, ID_MENU_DASH, L"-");
                        CComboBox* workTypes = static_cast<CComboBox*>(GetDlgItem(IDC_WORK_TYPE));
                        for (int i = 0; i < workTypes->GetCount(); ++i) {
                            CString text, key;
                            workTypes->GetLBText(i, text);
                            popup->AppendMenu(MF_STRING, static_cast<UINT_PTR>(m_iNextMenuId), text);
                            key.Format(L"%d", m_iNextMenuId);
                            m_mapWorkType.SetAt(key, text);
                            ++m_iNextMenuId;
                        }
                        popup->AppendMenu(MF_STRING, ID_MENU_DASH, L"-");
                        popup->AppendMenu(MF_STRING, ID_MENU_SHOW_QUERY, L"显示查询面板");
                    });
}

// The blank-row and show-query ids are tested first, so the open-ended test for work types cannot
// catch them. Every command still reaches the base class afterwards.
BOOL CDiaInsertDetail::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == ID_MENU_SHOW_QUERY) {
        ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseExpand);
    } else if (id == ID_MENU_BLANK_ROW) {
        CStringArray cells;
        cells.Add(NextRowCode());
        for (int c = 1; c < m_listTable.GetColumnCount(); ++c) cells.Add(L"");
        AppendRow(cells);
    } else if (id >= ID_MENU_FIRST_WORK_TYPE) {
        CString key, workType;
        // "%u" gives the same decimal text as the "%d" used when the keys were built, since the
        // ids are not negative.
        key.Format(L"%u", id);
        // An unknown id leaves workType empty. It is still printed, but no row changes.
        m_mapWorkType.Lookup(key, workType);
        acutPrintf(L"\n加工类型:%s", workType.GetString());
        if (!workType.IsEmpty()) {
            // With no clicked row, a blank row is appended and becomes the target, so the work
            // type lands in column 1 of the new row.
            if (m_iClickRow == -1) {
                CStringArray cells;
                cells.Add(NextRowCode());
                for (int c = 1; c < m_listTable.GetColumnCount(); ++c) cells.Add(L"");
                AppendRow(cells);
                m_iClickRow = m_listTable.GetItemCount() - 1;
            }
            m_listTable.SetItemText(m_iClickRow, 1, workType);
        }
    }
    return CTableDialog::OnCommand(wParam, lParam);
}

// Column 1 opens the work-type menu and column 2 expands the query panel; other columns do nothing
// here.
void CDiaInsertDetail::OnClickTable(NMHDR* pNMHDR, LRESULT* pResult) {
    CPoint point;
    if (!SingleClickOnTable(pNMHDR, pResult, point)) return;
    if (m_iClickCol == 1)
        ShowWorkTypeMenu(point);
    else if (m_iClickCol == 2)
        ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseExpand);
}

void CDiaInsertDetail::OnAddRow() {
    CStringArray cells;
    cells.Add(NextRowCode());
    for (int id : kRowCombos) cells.Add(ControlText(this, id));
    // Either field alone is enough: an empty work type with size "M6" is still added.
    if (cells[1].IsEmpty() && cells[2].IsEmpty()) {
        AfxMessageBox(L"加工类型与规格尺寸不能为空!", MB_OK);
        return;
    }
    AppendRow(cells);
}

// The work type is read from the row itself and written back unchanged. The size, quantity, hole
// and category come from the combos. A row is refused only when its work type and the size combo
// are both empty.
void CDiaInsertDetail::OnModifyRow() {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    const CString workType = m_listTable.GetItemText(row, 1);
    const CString size = ControlText(this, IDC_SIZE);
    if (workType.IsEmpty() && size.IsEmpty()) {
        AfxMessageBox(L"加工类型与规格尺寸不能为空!", MB_OK);
        return;
    }
    m_listTable.SetItemText(row, 1, workType);
    m_listTable.SetItemText(row, 2, size);
    m_listTable.SetItemText(row, 3, ControlText(this, IDC_QUANTITY));
    m_listTable.SetItemText(row, 4, ControlText(this, IDC_HOLE));
    m_listTable.SetItemText(row, 5, ControlText(this, IDC_CATEGORY));
}

void CDiaInsertDetail::OnDblClkQueryList(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Without a result the combos hold old values: nothing is added or changed.
    if (!UseQueryRow()) return;
    // A selected row takes the query's values; otherwise they become a new row.
    if (FirstSelectedRow() >= 0)
        OnModifyRow();
    else
        OnAddRow();
    ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseCollapse);
}

void CDiaInsertDetail::OnCustomize() {
    // The combos are refilled after editing so they show the changed lists.
    EditCustomLists();
    FillCombos();
}

void CDiaInsertDetail::OnImportData() { ImportPart(IDC_SIZE, IDC_WORK_TYPE, 0, IDC_QUANTITY); }

void CDiaInsertDetail::End() { EndModelessDialog(g_pDiaInsertDetail); }

// Both lists' column widths are saved before the question, so they are kept even when the user
// answers no. A table with rows goes ahead without asking.
bool CDiaInsertDetail::ConfirmInsert() {
    m_listTable.SaveColumnWidthsToIni(m_csIniPath, m_csSection);
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    return m_listTable.GetItemCount() > 0 || AfxMessageBox(L"是否要删除所有清单?", MB_YESNO) == IDYES;
}
