#include "DiaInsertDetail.h"

#include "ArxUtility.h"
#include "ClickWait.h"
#include "DbAccess.h"
#include "DiaCustIni.h"
#include "DiaQueryProcInfo.h"
#include "FrameDrawingCheck.h"
#include "Ini.h"
#include "PlugInDialog.h"
#include "PlugInFiles.h"
#include "QueryPanel.h"
#include "SharedTexts.h"
#include "TableDialogs.h"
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

}  // namespace

CDiaInsertDetail* g_pDiaInsertDetail = nullptr;

IMPLEMENT_DYNAMIC(CDiaInsertDetail, CAdUiBaseDialog)

BEGIN_MESSAGE_MAP(CDiaInsertDetail, CAdUiBaseDialog)
    ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CDiaInsertDetail::OnKeepFocus)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_INSERT, &CDiaInsertDetail::OnInsertToDrawing)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_ADD, &CDiaInsertDetail::OnAddRow)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_DELETE, &CDiaInsertDetail::OnDeleteRows)
    ON_NOTIFY(NM_CLICK, CDiaInsertDetail::IDC_TABLE, &CDiaInsertDetail::OnClickTable)
    ON_BN_CLICKED(CDiaInsertDetail::IDC_MODIFY, &CDiaInsertDetail::OnModifyRow)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertDetail::IDC_TABLE, &CDiaInsertDetail::OnDblClkTable)
    ON_WM_CLOSE()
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

CDiaInsertDetail::CDiaInsertDetail(CWnd* pParent, HINSTANCE hInstance)
    : CAdUiBaseDialog(IDD, pParent, hInstance), m_idsOldRows(0, 8), m_mapWorkType(10) {}

CDiaInsertDetail::~CDiaInsertDetail() = default;

void CDiaInsertDetail::DoDataExchange(CDataExchange* pDX) {
    CAdUiBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABLE, m_listTable);
    DDX_Control(pDX, IDC_QUERY_LIST, m_listQuery);
}

BOOL CDiaInsertDetail::PreTranslateMessage(MSG* pMsg) {
    if (HandleTableDialogKeys(pMsg, [this] { OnAddRow(); }, [this] { OnClose(); })) return TRUE;
    return CAdUiBaseDialog::PreTranslateMessage(pMsg);
}

BOOL CDiaInsertDetail::OnInitDialog() {
    CAdUiBaseDialog::OnInitDialog();
    m_rcFull = GetFullDialogRect(this);
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csSection = g_DetailRows.section;
    m_csUserIni = PlugInFilePath(g_szUserConfIni);
    m_csStatKey = L"DataStat";
    CreateEmptyFileIfMissing(m_csUserIni);
    LoadWriteDbBox(this, IDC_WRITE_DB, m_csUserIni, m_csSection, m_csStatKey);
    m_csColDlg = CIni(m_csUserIni).ReadValue(m_csSection, L"ColDlg", L"1");
    ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseCollapse);
    CenterWindow();
    LoadAutoQuery(this, IDC_AUTO_QUERY);
    SetupQueryPanel(m_listQuery, this);
    m_listTable.LoadColumnsFromIni(m_csIniPath, m_csSection);
    FillCombos(TRUE);
    LoadExistingTable();
    return TRUE;
}

LRESULT CDiaInsertDetail::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

void CDiaInsertDetail::FillCombos(BOOL) {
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
    m_listTable.SetColumnDropList(5, kinds, FALSE);

    // One font for the dialog's life: a later fill keeps it.
    if (!m_pTableFont) m_pTableFont.reset(CreateDialogFont(16));
    m_listTable.SetFont(m_pTableFont.get(), TRUE);
}

void CDiaInsertDetail::LoadExistingTable() { LoadDrawnTable(g_DetailTableKind, m_idFrame, m_listTable, m_idsOldRows); }

CString CDiaInsertDetail::NextRowCode() const { return DetailRowCode(m_listTable.GetItemCount()); }

void CDiaInsertDetail::AppendRow(const CStringArray& cells) { m_listTable.AddRow(cells); }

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
        key.Format(L"%u", id);
        m_mapWorkType.Lookup(key, workType);
        acutPrintf(L"\n加工类型:%s", workType.GetString());
        if (!workType.IsEmpty()) {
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
    return CAdUiBaseDialog::OnCommand(wParam, lParam);
}

void CDiaInsertDetail::OnClickTable(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // The click's own notification tells the cell and the menu's place:
    // the cursor may have moved on during the wait.
    NMITEMACTIVATE click = *reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    switch (WaitForSecondClick(m_hWnd)) {
    case kClickDialogGone:
    case kClickQuit:
        return;  // the dialog and its members may be gone
    case kClickDouble:
        m_listTable.OnClickCell(&click.hdr, NULL);
        return;
    case kClickSingle:
        break;
    }
    m_iClickRow = click.iItem;
    m_iClickCol = click.iSubItem;
    if (m_iClickCol == 1)
        ShowWorkTypeMenu(CPoint(click.ptAction));
    else if (m_iClickCol == 2)
        ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseExpand);
}

void CDiaInsertDetail::OnDblClkTable(NMHDR* pNMHDR, LRESULT* pResult) {
    m_listTable.OnClickCell(pNMHDR, pResult);
    *pResult = 0;
}

void CDiaInsertDetail::OnAddRow() {
    CStringArray cells;
    cells.Add(NextRowCode());
    for (int id : kRowCombos) cells.Add(ControlText(this, id));
    if (cells[1].IsEmpty() && cells[2].IsEmpty()) {
        AfxMessageBox(L"加工类型与规格尺寸不能为空!", MB_OK);
        return;
    }
    AppendRow(cells);
}

void CDiaInsertDetail::OnModifyRow() {
    const int row = FirstSelectedRow(m_listTable);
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

void CDiaInsertDetail::OnDeleteRows() { DeleteSelectedRows(m_listTable, L"是否要删除所有明细?", DetailRowCode); }

void CDiaInsertDetail::SwapRows(int a, int b, int) { ExchangeRows(m_listTable, a, b, NULL); }

void CDiaInsertDetail::OnMoveUp() { MoveSelectedRow(m_listTable, -1, NULL); }

void CDiaInsertDetail::OnMoveDown() { MoveSelectedRow(m_listTable, +1, NULL); }

void CDiaInsertDetail::QueryParts(bool force, UINT changedBox) {
    RunQueryStep(this, m_listQuery, IDC_AUTO_QUERY, force ? TRUE : FALSE, changedBox);
}

void CDiaInsertDetail::OnQuery() { QueryParts(true); }
void CDiaInsertDetail::OnQueryFieldEdit(UINT) { QueryParts(false); }
void CDiaInsertDetail::OnQueryFieldSelect(UINT id) { QueryParts(false, id); }

bool CDiaInsertDetail::UseQueryRow() {
    static const FieldControlTable table(kQueryFields, sizeof kQueryFields / sizeof kQueryFields[0]);
    return FillFromSelectedRow(m_listQuery, this, table);
}

void CDiaInsertDetail::OnUseQueryRow() { UseQueryRow(); }

void CDiaInsertDetail::OnDblClkQueryList(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Without a result the combos hold old values: nothing is added or changed.
    if (!UseQueryRow()) return;
    if (FirstSelectedRow(m_listTable) >= 0)
        OnModifyRow();
    else
        OnAddRow();
    ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseCollapse);
}

void CDiaInsertDetail::OnToggleQueryPanel() {
    ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseToggle);
}

void CDiaInsertDetail::OnCustomize() {
    {
        CAcModuleResourceOverride resources;
        CDiaCustIni dlg(NULL, NULL);
        dlg.m_csSection = m_csSection;
        dlg.DoModal();
    }
    FillCombos(TRUE);
}

void CDiaInsertDetail::OnImportData() {
    CAcModuleResourceOverride resources;
    CDiaQueryProcInfo dlg(NULL, NULL);
    if (dlg.DoModal() != IDOK) return;
    CString partNo, partName;
    dlg.m_mapResult.Lookup(L"PartNo", partNo);
    dlg.m_mapResult.Lookup(L"PartName", partName);
    SetDlgItemText(IDC_SIZE, partNo);
    SetDlgItemText(IDC_WORK_TYPE, partName);
    SetDlgItemText(IDC_QUANTITY, L"1");
}

void CDiaInsertDetail::OnClose() { EndModelessDialog(g_pDiaInsertDetail); }

CString CDiaInsertDetail::SaveUserConf() {
    SaveAutoQuery(this, IDC_AUTO_QUERY);
    const CString stat = SaveWriteDbBox(this, IDC_WRITE_DB, m_csUserIni, m_csSection, m_csStatKey);
    CIni(m_csUserIni).WriteValue(m_csSection, L"ColDlg", m_csColDlg);
    return stat;
}

void CDiaInsertDetail::SaveToDb() { SaveGridRows(g_DetailTableKind, m_idFrame, m_listTable); }

void CDiaInsertDetail::OnInsertToDrawing() {
    if (!CheckFrameOfCurrentDrawing(m_idFrame)) return;
    m_listTable.SaveColumnWidthsToIni(m_csIniPath, m_csSection);
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    if (m_listTable.GetItemCount() == 0 && AfxMessageBox(L"是否要删除所有清单?", MB_YESNO) != IDYES) return;
    if (!InsertGridTable(this, g_DetailTableKind, m_csIniPath, m_idFrame, m_idsOldRows, m_listTable, [this] {
            if (SaveUserConf() == L"1") SaveToDb();
        }))
        return;
    EndModelessDialog(g_pDiaInsertDetail);
    acutPrintf(L"\n明细栏插入完成!\n");
}
