#include "DiaProc.h"

#include "ArxUtility.h"
#include "DbAccess.h"
#include "DiaCustIni.h"
#include "FrameDrawingCheck.h"
#include "Ini.h"
#include "PlugInDialog.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TableDialogs.h"

namespace {

// The selected item's text, "" when none is selected.
CString SelectedText(CListBox& listBox) {
    CString text;
    const int selected = listBox.GetCurSel();
    if (selected != LB_ERR) listBox.GetText(selected, text);
    return text;
}

}  // namespace

CDiaProc* g_pDiaProc = nullptr;

IMPLEMENT_DYNAMIC(CDiaProc, CAdUiBaseDialog)

BEGIN_MESSAGE_MAP(CDiaProc, CAdUiBaseDialog)
    ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CDiaProc::OnKeepFocus)
    ON_BN_CLICKED(CDiaProc::IDC_ADD, &CDiaProc::OnAddRow)
    ON_BN_CLICKED(CDiaProc::IDC_INSERT, &CDiaProc::OnInsertToDrawing)
    ON_BN_CLICKED(CDiaProc::IDC_DELETE, &CDiaProc::OnDeleteRows)
    ON_BN_CLICKED(CDiaProc::IDC_MODIFY, &CDiaProc::OnModifyRow)
    ON_BN_CLICKED(CDiaProc::IDC_CUSTOMIZE, &CDiaProc::OnCustomize)
    ON_NOTIFY(NM_DBLCLK, CDiaProc::IDC_TABLE, &CDiaProc::OnDblClkTable)
    ON_WM_CLOSE()
    ON_LBN_SELCHANGE(CDiaProc::IDC_STEPS, &CDiaProc::OnStepSelChange)
    ON_LBN_DBLCLK(CDiaProc::IDC_STEPS, &CDiaProc::OnDblClkStep)
END_MESSAGE_MAP()

CDiaProc::CDiaProc(CWnd* pParent, HINSTANCE hInstance) : CAdUiBaseDialog(IDD, pParent, hInstance), m_idsOldRows(0, 8) {}

CDiaProc::~CDiaProc() = default;

void CDiaProc::DoDataExchange(CDataExchange* pDX) {
    CAdUiBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABLE, m_listTable);
    DDX_Control(pDX, IDC_STEPS, m_lbStep);
    DDX_Control(pDX, IDC_NOTES, m_lbNote);
}

BOOL CDiaProc::PreTranslateMessage(MSG* pMsg) {
    if (HandleTableDialogKeys(pMsg, [this] { OnAddRow(); }, [this] { OnClose(); })) return TRUE;
    return CAdUiBaseDialog::PreTranslateMessage(pMsg);
}

BOOL CDiaProc::OnInitDialog() {
    CAdUiBaseDialog::OnInitDialog();
    CenterWindow();
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csSection = g_ProcNoTimeRows.section;
    m_csUserIni = PlugInFilePath(g_szUserConfIni);
    m_csStatKey = L"DataStat";
    CreateEmptyFileIfMissing(m_csUserIni);
    LoadWriteDbBox(this, IDC_WRITE_DB, m_csUserIni, m_csSection, m_csStatKey);
    LoadListColumns();
    LoadProcessNames(TRUE);
    LoadExistingTable();
    return TRUE;
}

LRESULT CDiaProc::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }

void CDiaProc::LoadListColumns() { m_listTable.LoadColumnsFromIni(m_csIniPath, m_csSection); }

void CDiaProc::LoadProcessNames(BOOL) {
    m_lbStep.ResetContent();
    m_lbNote.ResetContent();
    FillListBoxFromQuery(CADOStatement(L"SELECT DISTINCT(FName),isnull(fnameindex,9999999) FROM Tb_QDZProc ty order by "
                                       L"isnull(fnameindex,9999999)"),
                         L"FName", m_lbStep);
}

void CDiaProc::FillListBoxFromQuery(const CADOStatement& statement, LPCTSTR field, CListBox& listBox) {
    CADODatabase db;
    try {
        OpenShopDatabase(db);
        CADORecordset record(&db);
        record.OpenSelect(statement, 1);
        while (!record.AtEnd()) {
            CString text;
            record.ReadFieldAsText(field, text);
            // Each text once, compared exactly.
            bool listed = false;
            for (int i = 0; i < listBox.GetCount() && !listed; ++i) {
                CString item;
                listBox.GetText(i, item);
                listed = item == text;
            }
            if (!listed) listBox.AddString(text);
            record.MoveNext();
        }
        record.CloseSelect();
        db.Disconnect();
    } catch (...) {
        try {
            db.Disconnect();
        } catch (...) {
        }
        acutPrintf(L"\n数据库开启失败!");
    }
}

void CDiaProc::LoadListBoxesFromIni(BOOL) {
    FillListBoxFromIni(&m_lbStep, m_csIniPath, m_csSection, L"DiaPName");
    FillListBoxFromIni(&m_lbNote, m_csIniPath, m_csSection, L"DiaPNote");
}

void CDiaProc::LoadExistingTable() { LoadDrawnTable(g_ProcNoTimeTableKind, m_idFrame, m_listTable, m_idsOldRows); }

void CDiaProc::OnAddRow() {
    const CString name = SelectedText(m_lbStep);
    if (name.IsEmpty()) {
        AfxMessageBox(L"工序内容不能为空!", MB_OK);
        return;
    }
    CStringArray cells;
    cells.Add(RowNumberCode(m_listTable.GetItemCount()));
    cells.Add(name);
    cells.Add(SelectedText(m_lbNote));
    m_listTable.AddRow(cells);
}

void CDiaProc::OnModifyRow() {
    const int row = FirstSelectedRow(m_listTable);
    if (row < 0) return;
    const CString name = SelectedText(m_lbStep);
    if (name.IsEmpty()) {
        AfxMessageBox(L"工序内容不能为空!", MB_OK);
        return;
    }
    m_listTable.SetItemText(row, 1, name);
    // Notes are typed into the grid: only a note chosen in the list replaces one.
    if (m_lbNote.GetCurSel() != LB_ERR) m_listTable.SetItemText(row, 2, SelectedText(m_lbNote));
}

void CDiaProc::OnDeleteRows() {
    const int row = FirstSelectedRow(m_listTable);
    if (row < 0) return;
    m_listTable.DeleteItem(row);
    for (int r = row; r < m_listTable.GetItemCount(); ++r) m_listTable.SetItemText(r, 0, RowNumberCode(r));
    if (row > 0) m_listTable.SetItemState(row - 1, LVIS_SELECTED, LVIS_SELECTED);
}

void CDiaProc::OnStepSelChange() { m_lbNote.SetCurSel(-1); }

void CDiaProc::OnDblClkStep() { OnAddRow(); }

void CDiaProc::OnDblClkTable(NMHDR* pNMHDR, LRESULT* pResult) {
    m_listTable.OnClickCell(pNMHDR, pResult);
    *pResult = 0;
}

void CDiaProc::OnCustomize() {
    {
        CAcModuleResourceOverride resources;
        CDiaCustIni dlg(NULL, NULL);
        dlg.m_csSection = m_csSection;
        dlg.DoModal();
    }
    LoadProcessNames(TRUE);
}

void CDiaProc::OnClose() { EndModelessDialog(g_pDiaProc); }

CString CDiaProc::SaveUserConf() {
    return SaveWriteDbBox(this, IDC_WRITE_DB, m_csUserIni, m_csSection, m_csStatKey);
}

void CDiaProc::SaveToDb() { SaveGridRows(g_ProcNoTimeTableKind, m_idFrame, m_listTable); }

void CDiaProc::OnInsertToDrawing() {
    if (!CheckFrameOfCurrentDrawing(m_idFrame)) return;
    if (m_listTable.GetItemCount() == 0) {
        AfxMessageBox(L"工艺流程数据不能为空!", MB_OK);
        return;
    }
    if (!InsertGridTable(this, g_ProcNoTimeTableKind, m_csIniPath, m_idFrame, m_idsOldRows, m_listTable, [this] {
            if (SaveUserConf() == L"1") SaveToDb();
        }))
        return;
    EndModelessDialog(g_pDiaProc);
    acutPrintf(L"\n工艺流程插入完成!\n");
}
