/*
 * Runs the process-flow dialog without times: a CTableDialog set up by kProcNoTimeTable, with no
 * query controls. Each row holds a number code, a process name picked in the step list and a note
 * from the note list or typed into the grid. This class has its own add, modify and delete
 * handlers, which keep the codes equal to the row positions through RowNumberCode. The insert
 * itself is the base class's.
 */
#include "DiaProc.h"

#include "DbLists.h"
#include "FrameGeometry.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"

namespace {

// No part-query panel; a moved row takes the number of its new place.
const TableDialogKind kProcNoTimeTable{g_ProcNoTimeRows,
                                       g_szBaseProcNoTime,
                                       L"创建工艺流程图块失败!",
                                       kTableProc,
                                       L"工艺流程数据",
                                       L"YL",
                                       false,
                                       RowNumberCode,
                                       false,
                                       nullptr,
                                       L"\n工艺流程插入完成!\n",
                                       nullptr};

}  // namespace

// Null until the dialog is open; End passes it to EndModelessDialog.
CDiaProc* g_pDiaProc = nullptr;

IMPLEMENT_DYNAMIC(CDiaProc, CTableDialog)

BEGIN_MESSAGE_MAP(CDiaProc, CTableDialog)
    ON_BN_CLICKED(CDiaProc::IDC_ADD, &CDiaProc::OnAddRow)
    ON_BN_CLICKED(CDiaProc::IDC_INSERT, &CDiaProc::OnInsertToDrawing)
    ON_BN_CLICKED(CDiaProc::IDC_DELETE, &CDiaProc::OnDeleteRow)
    ON_BN_CLICKED(CDiaProc::IDC_MODIFY, &CDiaProc::OnModifyRow)
    ON_BN_CLICKED(CDiaProc::IDC_CUSTOMIZE, &CDiaProc::OnCustomize)
    ON_NOTIFY(NM_DBLCLK, CDiaProc::IDC_TABLE, &CDiaProc::OnDblClkTable)
    ON_LBN_SELCHANGE(CDiaProc::IDC_STEPS, &CDiaProc::OnStepSelChange)
    ON_LBN_DBLCLK(CDiaProc::IDC_STEPS, &CDiaProc::OnDblClkStep)
END_MESSAGE_MAP()

CDiaProc::CDiaProc(CWnd* pParent, HINSTANCE hInstance)
    : CTableDialog(IDD, pParent, hInstance, kProcNoTimeTable, {0, 0, 0, kPanelAsSaved, nullptr}) {}

CDiaProc::~CDiaProc() = default;

void CDiaProc::DoDataExchange(CDataExchange* pDX) {
    CTableDialog::DoDataExchange(pDX);
    // The base exchange runs first, so the grid is bound as well.
    DDX_Control(pDX, IDC_STEPS, m_lbStep);
    DDX_Control(pDX, IDC_NOTES, m_lbNote);
}

void CDiaProc::LoadLists() { LoadProcessNames(); }

void CDiaProc::LoadProcessNames() {
    // Both lists are emptied, but only the step list is refilled here.
    m_lbStep.ResetContent();
    m_lbNote.ResetContent();
    // Names without an fnameindex sort as 9999999, so they follow every indexed name.
    FillListBoxFromQuery(m_lbStep,
                         CADOStatement(L"SELECT DISTINCT(FName),isnull(fnameindex,9999999) FROM Tb_QDZProc ty order by "
                                       L"isnull(fnameindex,9999999)"),
                         L"FName");
}

void CDiaProc::LoadListBoxesFromIni() {
    FillListBoxFromIni(&m_lbStep, m_csIniPath, m_csSection, L"DiaPName");
    FillListBoxFromIni(&m_lbNote, m_csIniPath, m_csSection, L"DiaPNote");
}

// Adds a row only when a step is selected; an unselected note gives an empty note cell.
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
    const int row = FirstSelectedRow();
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

void CDiaProc::OnDeleteRow() {
    // Only the first selected row goes, and nothing is asked.
    const int row = FirstSelectedRow();
    if (row < 0) return;
    m_listTable.DeleteItem(row);
    // Codes are rewritten from the deleted place down: deleting index 1 of 4 leaves codes "1", "2"
    // and "3".
    for (int r = row; r < m_listTable.GetItemCount(); ++r) m_listTable.SetItemText(r, 0, RowNumberCode(r));
    // The row above the deleted one becomes selected, so repeated deletes walk upward.
    if (row > 0) m_listTable.SetItemState(row - 1, LVIS_SELECTED, LVIS_SELECTED);
}

// Clears the note choice so that a following modify keeps the note already in the grid.
void CDiaProc::OnStepSelChange() { m_lbNote.SetCurSel(-1); }

void CDiaProc::OnDblClkStep() { OnAddRow(); }

void CDiaProc::OnCustomize() {
    // After the lists are edited the names are read again, so new entries appear at once.
    EditCustomLists();
    LoadProcessNames();
}

void CDiaProc::End() { EndModelessDialog(g_pDiaProc); }

bool CDiaProc::ConfirmInsert() {
    // An empty table is refused here, so this dialog never only erases its old rows.
    if (m_listTable.GetItemCount() > 0) return true;
    AfxMessageBox(L"工艺流程数据不能为空!", MB_OK);
    return false;
}
