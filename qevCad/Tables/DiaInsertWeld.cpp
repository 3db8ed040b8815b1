#include "DiaInsertWeld.h"

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "DbAccess.h"
#include "DiaQueryProcInfo.h"
#include "FrameDrawingCheck.h"
#include "Ini.h"
#include "PlugInDialog.h"
#include "PlugInFiles.h"
#include "QueryPanel.h"
#include "SharedTexts.h"
#include "TableDialogs.h"

namespace {

// The fields of a row, by column from 1.
const int kRowFields[] = {CDiaInsertWeld::IDC_DRAWING_NO, CDiaInsertWeld::IDC_NAME, CDiaInsertWeld::IDC_REVISION,
                          CDiaInsertWeld::IDC_QUANTITY, CDiaInsertWeld::IDC_CATEGORY};

const FieldControl kQueryFields[] = {
    {L"CustNo", CDiaInsertWeld::IDC_DRAWING_NO},
    {L"PartName", CDiaInsertWeld::IDC_NAME},
    {L"CustVer", CDiaInsertWeld::IDC_REVISION},
    {L"MatKind", CDiaInsertWeld::IDC_CATEGORY},
};

CString MapValue(const CMapStringToString& map, LPCTSTR key) {
    CString value;
    map.Lookup(key, value);
    return value;
}

}  // namespace

CDiaInsertWeld* g_pDiaInsertWeld = nullptr;

IMPLEMENT_DYNAMIC(CDiaInsertWeld, CAdUiBaseDialog)

BEGIN_MESSAGE_MAP(CDiaInsertWeld, CAdUiBaseDialog)
    ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CDiaInsertWeld::OnKeepFocus)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_INSERT, &CDiaInsertWeld::OnInsertToDrawing)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_ADD, &CDiaInsertWeld::OnAddRow)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_DELETE, &CDiaInsertWeld::OnDeleteRows)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_PICK_FRAMES, &CDiaInsertWeld::OnPickFrames)
    ON_WM_CLOSE()
    ON_NOTIFY(NM_CLICK, CDiaInsertWeld::IDC_TABLE, &CDiaInsertWeld::OnClickTable)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_MODIFY, &CDiaInsertWeld::OnModifyRow)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertWeld::IDC_TABLE, &CDiaInsertWeld::OnDblClkTable)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_MOVE_UP, &CDiaInsertWeld::OnMoveUp)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_MOVE_DOWN, &CDiaInsertWeld::OnMoveDown)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_IMPORT, &CDiaInsertWeld::OnImportData)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_QUERY, &CDiaInsertWeld::OnQuery)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_USE_QUERY_ROW, &CDiaInsertWeld::OnUseQueryRow)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertWeld::IDC_QUERY_LIST, &CDiaInsertWeld::OnDblClkQueryList)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertWeld::OnQueryFieldEdit)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertWeld::OnQueryFieldSelect)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_COLLAPSE, &CDiaInsertWeld::OnToggleQueryPanel)
END_MESSAGE_MAP()

CDiaInsertWeld::CDiaInsertWeld(CWnd* pParent, HINSTANCE hInstance)
    : CAdUiBaseDialog(IDD, pParent, hInstance), m_idsOldRows(0, 8) {}

CDiaInsertWeld::~CDiaInsertWeld() = default;

void CDiaInsertWeld::DoDataExchange(CDataExchange* pDX) {
    CAdUiBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABLE, m_listTable);
    DDX_Control(pDX, IDC_QUERY_LIST, m_listQuery);
}

BOOL CDiaInsertWeld::PreTranslateMessage(MSG* pMsg) {
    if (HandleTableDialogKeys(pMsg, [this] { OnAddRow(); }, [this] { OnClose(); })) return TRUE;
    return CAdUiBaseDialog::PreTranslateMessage(pMsg);
}

BOOL CDiaInsertWeld::OnInitDialog() {
    CAdUiBaseDialog::OnInitDialog();
    m_rcFull = GetFullDialogRect(this);
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csSection = g_WeldRows.section;
    m_csUserIni = PlugInFilePath(g_szUserConfIni);
    m_csStatKey = L"DataStat";
    CreateEmptyFileIfMissing(m_csUserIni);
    LoadWriteDbBox(this, IDC_WRITE_DB, m_csUserIni, m_csSection, m_csStatKey);
    m_csColDlg = CIni(m_csUserIni).ReadValue(m_csSection, L"ColDlg", L"1");
    // The dialog opens at full width, so the toggle folds the panel away.
    if (m_csColDlg == L"1") OnToggleQueryPanel();
    CenterWindow();
    LoadAutoQuery(this, IDC_AUTO_QUERY);
    SetupQueryPanel(m_listQuery, this);
    LoadListColumns();
    FillCombos();
    LoadExistingTable();
    CMapStringToString attributes;
    GetBlockAttributes(m_idFrame, attributes);
    SetDlgItemText(IDC_ASSEMBLY_NO, MapValue(attributes, g_szWeldInitTagDrawNo));
    return TRUE;
}

LRESULT CDiaInsertWeld::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

void CDiaInsertWeld::LoadListColumns() { m_listTable.LoadColumnsFromIni(m_csIniPath, m_csSection); }

void CDiaInsertWeld::FillCombos() {
    CComboBox* quantity = static_cast<CComboBox*>(GetDlgItem(IDC_QUANTITY));
    quantity->ResetContent();
    CStringArray numbers;
    CIni(m_csIniPath).ReadList(m_csSection, L"DiaNumber", &numbers, L";");
    for (INT_PTR i = 0; i < numbers.GetSize(); ++i) quantity->AddString(numbers[i]);
    if (quantity->GetCount() > 0) quantity->SetCurSel(0);

    CStringArray kinds;
    FillMaterialKinds(this, IDC_CATEGORY, kinds);
}

void CDiaInsertWeld::LoadExistingTable() {
    // A table continued in further columns reads back in the order of its numbers.
    LoadDrawnTable(g_WeldTableKind, m_idFrame, m_listTable, m_idsOldRows, true);
}

bool CDiaInsertWeld::RowFields(CStringArray& cells) {
    cells.RemoveAll();
    for (int id : kRowFields) cells.Add(ControlText(this, id));
    if (cells[0].IsEmpty() && cells[1].IsEmpty()) {
        AfxMessageBox(L"组件图号或组件名称不能为空!", MB_OK);
        return false;
    }
    return true;
}

void CDiaInsertWeld::OnAddRow() {
    CStringArray fields;
    if (!RowFields(fields)) return;
    if (fields[3].IsEmpty()) fields[3] = L"1";
    CStringArray cells;
    cells.Add(RowNumberCode(m_listTable.GetItemCount()));
    cells.Append(fields);
    m_listTable.AddRow(cells);
}

void CDiaInsertWeld::OnModifyRow() {
    const int row = FirstSelectedRow(m_listTable);
    if (row < 0) return;
    CStringArray fields;
    if (!RowFields(fields)) return;
    // Unlike adding, an empty quantity stays empty.
    for (int c = 0; c < static_cast<int>(fields.GetSize()); ++c) m_listTable.SetItemText(row, c + 1, fields[c]);
}

void CDiaInsertWeld::OnClickTable(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int row = FirstSelectedRow(m_listTable);
    if (row < 0) return;
    for (int c = 0; c < static_cast<int>(sizeof kRowFields / sizeof kRowFields[0]); ++c)
        SetDlgItemText(kRowFields[c], m_listTable.GetItemText(row, c + 1));
}

void CDiaInsertWeld::OnDblClkTable(NMHDR* pNMHDR, LRESULT* pResult) {
    m_listTable.OnClickCell(pNMHDR, pResult);
    *pResult = 0;
}

void CDiaInsertWeld::OnDeleteRows() { DeleteSelectedRows(m_listTable, L"是否要删除所有零件?", RowNumberCode); }

void CDiaInsertWeld::SwapRows(int a, int b, int) { ExchangeRows(m_listTable, a, b, RowNumberCode); }

void CDiaInsertWeld::OnMoveUp() { MoveSelectedRow(m_listTable, -1, RowNumberCode); }

void CDiaInsertWeld::OnMoveDown() { MoveSelectedRow(m_listTable, +1, RowNumberCode); }

void CDiaInsertWeld::OnPickFrames() {
    ShowWindow(SW_HIDE);
    acutPrintf(L"\n请选择图框!");
    AcDbObjectIdArray ids;
    {
        resbuf* filter = acutBuildList(-4, L"<AND", RTDXF0, L"INSERT", 2, L"VOVI-*", -4, L"AND>", RTNONE);
        CSelectionSet ss;
        const int result = acedSSGet(NULL, NULL, NULL, filter, ss);
        acutRelRb(filter);
        if (result != RTNORM) {
            ShowWindow(SW_SHOW);
            return;
        }
        ss.GetObjectIds(ids);
    }
    m_vtFrames.clear();
    CollectFrameRecords(ids, m_vtFrames);
    for (const FrameRecord& frame : m_vtFrames) ReadFrameFields(frame.idBlkRef);
    ShowWindow(SW_SHOW);
}

void CDiaInsertWeld::ReadFrameFields(AcDbObjectId idFrame) {
    CMapStringToString attributes;
    GetBlockAttributes(idFrame, attributes);
    SetDlgItemText(IDC_DRAWING_NO, MapValue(attributes, g_szWeldTagDrawNo));
    SetDlgItemText(IDC_NAME, MapValue(attributes, g_szWeldTagPartName));
    SetDlgItemText(IDC_QUANTITY, MapValue(attributes, g_szWeldTagQty));
    SetDlgItemText(IDC_REVISION, MapValue(attributes, g_szWeldTagPn));
    SetDlgItemText(IDC_CATEGORY, MapValue(attributes, g_szWeldTagMatKind));
    OnAddRow();
}

void CDiaInsertWeld::QueryParts(bool force, UINT changedBox) {
    RunQueryStep(this, m_listQuery, IDC_AUTO_QUERY, force ? TRUE : FALSE, changedBox);
}

void CDiaInsertWeld::OnQuery() { QueryParts(true); }
void CDiaInsertWeld::OnQueryFieldEdit(UINT) { QueryParts(false); }
void CDiaInsertWeld::OnQueryFieldSelect(UINT id) { QueryParts(false, id); }

bool CDiaInsertWeld::UseQueryRow() {
    static const FieldControlTable table(kQueryFields, sizeof kQueryFields / sizeof kQueryFields[0]);
    if (!FillFromSelectedRow(m_listQuery, this, table)) return false;
    SetDlgItemText(IDC_QUANTITY, L"1");
    return true;
}

void CDiaInsertWeld::OnUseQueryRow() { UseQueryRow(); }

void CDiaInsertWeld::OnDblClkQueryList(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Without a result the fields may hold the last clicked row: no copy of it is added.
    if (UseQueryRow()) OnAddRow();
}

void CDiaInsertWeld::OnToggleQueryPanel() {
    ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseToggle);
}

void CDiaInsertWeld::OnImportData() {
    CAcModuleResourceOverride resources;
    CDiaQueryProcInfo dlg(NULL, NULL);
    if (dlg.DoModal() != IDOK) return;
    SetDlgItemText(IDC_DRAWING_NO, MapValue(dlg.m_mapResult, L"PartNo"));
    SetDlgItemText(IDC_NAME, MapValue(dlg.m_mapResult, L"PartName"));
    SetDlgItemText(IDC_REVISION, MapValue(dlg.m_mapResult, L"Ver"));
    SetDlgItemText(IDC_QUANTITY, L"1");
}

void CDiaInsertWeld::OnClose() { EndModelessDialog(g_pDiaInsertWeld); }

CString CDiaInsertWeld::SaveUserConf() {
    SaveAutoQuery(this, IDC_AUTO_QUERY);
    const CString stat = SaveWriteDbBox(this, IDC_WRITE_DB, m_csUserIni, m_csSection, m_csStatKey);
    CIni(m_csUserIni).WriteValue(m_csSection, L"ColDlg", m_csColDlg);
    return stat;
}

void CDiaInsertWeld::SaveToDb() {
    // The rows' own code: the position from 0 as at least two digits, and
    // the same position as the part index.
    SaveGridRows(g_WeldTableKind, m_idFrame, m_listTable, [](CADORecordset& record, int row) {
        CString code;
        code.Format(row < 10 ? L"0%d" : L"%d", row);
        record.PutFieldText(L"FCode", code);
        record.PutFieldShort(L"PartIndex", static_cast<short>(row));
    });
}

void CDiaInsertWeld::OnInsertToDrawing() {
    if (!CheckFrameOfCurrentDrawing(m_idFrame)) return;
    if (m_listTable.GetItemCount() == 0 && AfxMessageBox(L"是否要删除所有零件清单?", MB_YESNO) != IDYES) return;
    m_listTable.SaveColumnWidthsToIni(m_csIniPath, m_csSection);
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    if (!InsertGridTable(this, g_WeldTableKind, m_csIniPath, m_idFrame, m_idsOldRows, m_listTable, [this] {
            if (SaveUserConf() == L"1") SaveToDb();
        }))
        return;
    EndModelessDialog(g_pDiaInsertWeld);
    acutPrintf(L"\n焊接明细插入完成!\n");
}
