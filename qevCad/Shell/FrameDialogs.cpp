/*
 * Shared fill and pick logic for the two frame dialogs. CFrameDialog adds to CQueryPanelDialog the
 * FrameControls ids in which the dialogs differ. FillCombos fills the ini lists first, then
 * empties the finish, then fills the part library's lists. The selected row of the query list
 * feeds the finish, the standard material, the material and the thickness, and a change of
 * material refills the thickness list.
 */
#include "FrameDialogs.h"

#include "DbLists.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"

// The material query groups by material and sorts by each material's highest packagingmoney,
// descending, then by name.
void FillFrameDbCombos(CWnd* dialog, int finishId) {
    FillComboFromQuery(dialog, IDC_FRAMEDLG_MATKIND,
                       L"select keyValue from TbParameters where KeyName='BOM_MatKind' order by KeyOrder,KeyValue",
                       L"keyValue");
    FillComboFromQuery(dialog, finishId,
                       L"SELECT DISTINCT Finish FROM VwPartLibraryLite where isnull(Finish,'')<>'' order by Finish",
                       L"Finish");
    FillComboFromQuery(dialog, IDC_FRAMEDLG_MATERIAL,
                       L"SELECT Mat,max(packagingmoney) FROM VwPartLibraryLite where isnull(Mat,'')<>'' group by Mat "
                       L"order by max(packagingmoney) desc,Mat",
                       L"Mat");
}

void FillThicknessList(CWnd* dialog) {
    CString material = dialog->GetDlgItem(IDC_FRAMEDLG_MATERIAL)->GetWindowTextString();
    // With no material, both the list and the shown text are cleared, so no thickness of an
    // earlier material stays on screen.
    if (material.IsEmpty()) {
        CComboBox* thick = static_cast<CComboBox*>(dialog->GetDlgItem(IDC_FRAMEDLG_THICK));
        thick->ResetContent();
        thick->SetWindowText(L"");
        return;
    }
    // The material is bound as a parameter, not spliced into the SQL text.
    CADOStatement statement(L"SELECT DISTINCT Thick FROM VwPartLibraryLite where Mat = ? and isnull(Thick,'')<>'' "
                            L"order by Thick");
    statement.Bind(material);
    FillComboFromQuery(dialog, IDC_FRAMEDLG_THICK, statement, L"Thick");
}

IMPLEMENT_DYNAMIC(CFrameDialog, CQueryPanelDialog)

BEGIN_MESSAGE_MAP(CFrameDialog, CQueryPanelDialog)
END_MESSAGE_MAP()

CFrameDialog::CFrameDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance, const QueryPanel& panel,
                           const FrameControls& controls)
    : CQueryPanelDialog(templateId, pParent, hInstance, g_szFrameSection, panel), m_controls(controls) {}

// The entries go into two parallel arrays in the order given, so the i-th id pairs with the i-th
// key for FillCombosFromIni.
void CFrameDialog::FillCombos(const FrameIniList* lists, size_t count, bool keepText) {
    CUIntArray ids;
    CStringArray keys;
    for (size_t i = 0; i < count; ++i) {
        ids.Add(static_cast<UINT>(lists[i].id));
        keys.Add(lists[i].key);
    }
    FillCombosFromIni(this, ids, keys, m_csIniPath, m_csSection, keepText ? TRUE : FALSE);
    // Without the database the finish keeps nothing of the ini's list.
    SetDlgItemText(m_controls.finishId, L"");
    FillFrameDbCombos(this, m_controls.finishId);
}

void CFrameDialog::LoadFrameCheckBoxes() {
    LoadCheckBox(m_controls.checkThickId, L"CheckThick", L"1");
    LoadCheckBox(IDC_FRAMEDLG_USE_CUSTNO, L"UseCustNo", L"0");
}

void CFrameDialog::SaveFrameCheckBoxes() {
    SaveCheckBox(m_controls.checkThickId, L"CheckThick");
    SaveCheckBox(IDC_FRAMEDLG_USE_CUSTNO, L"UseCustNo");
}

void CFrameDialog::OnDblClkQueryList(NMHDR*, LRESULT* pResult) {
    UseQueryRow();
    *pResult = 0;
}

void CFrameDialog::OnSetFinish() {
    const int row = m_listQuery.GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(L"请先查询零件信息!");
        return;
    }
    // Ticked "套用图号" reads column 2, otherwise column 0; for example, with the box ticked and "X1"
    // in column 2, the finish becomes "喷涂-X1".
    const int column = IsChecked(this, IDC_FRAMEDLG_USE_CUSTNO) ? 2 : 0;
    SetDlgItemText(m_controls.finishId, L"喷涂-" + m_listQuery.GetItemText(row, column));
}

void CFrameDialog::OnSetStdMaterial() {
    const int row = m_listQuery.GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(L"请先查询零件信息!");
        return;
    }
    // Columns 0, 6 and 7 go to the standard material, material and thickness in that order.
    SetDlgItemText(IDC_FRAMEDLG_STDMAT, m_listQuery.GetItemText(row, 0));
    SetDlgItemText(IDC_FRAMEDLG_MATERIAL, m_listQuery.GetItemText(row, 6));
    SetDlgItemText(IDC_FRAMEDLG_THICK, m_listQuery.GetItemText(row, 7));
}

void CFrameDialog::OnMaterialChange() { FillThicknessList(this); }

void CFrameDialog::OnPickOutline() {
    // The dialog is hidden during the pick so the drawing can be clicked, and it is shown again
    // whatever PickOutlineSize returns.
    ShowWindow(SW_HIDE);
    PickOutlineSize(this, IDC_FRAMEDLG_LEN, m_controls.widthId, m_controls.outlinePrompt);
    ShowWindow(SW_SHOW);
}
