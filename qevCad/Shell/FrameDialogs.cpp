#include "FrameDialogs.h"

#include "DbAccess.h"
#include "DbLists.h"
#include "Measure.h"
#include "QueryPanel.h"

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
    if (material.IsEmpty()) {
        CComboBox* thick = static_cast<CComboBox*>(dialog->GetDlgItem(IDC_FRAMEDLG_THICK));
        thick->ResetContent();
        thick->SetWindowText(L"");
        return;
    }
    CADOStatement statement(L"SELECT DISTINCT Thick FROM VwPartLibraryLite where Mat = ? and isnull(Thick,'')<>'' "
                            L"order by Thick");
    statement.Bind(material);
    FillComboFromQuery(dialog, IDC_FRAMEDLG_THICK, statement, L"Thick");
}

void SetFinishFromSelection(CWnd* dialog, CMyListCtrl& list, int finishId) {
    int row = list.GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(L"请先查询零件信息!");
        return;
    }
    int column = IsChecked(dialog, IDC_FRAMEDLG_USE_CUSTNO) ? 2 : 0;
    dialog->SetDlgItemText(finishId, L"喷涂-" + list.GetItemText(row, column));
}

void SetStdMaterialFromSelection(CWnd* dialog, CMyListCtrl& list) {
    int row = list.GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(L"请先查询零件信息!");
        return;
    }
    dialog->SetDlgItemText(IDC_FRAMEDLG_STDMAT, list.GetItemText(row, 0));
    dialog->SetDlgItemText(IDC_FRAMEDLG_MATERIAL, list.GetItemText(row, 6));
    dialog->SetDlgItemText(IDC_FRAMEDLG_THICK, list.GetItemText(row, 7));
}

CString CheckValue(CWnd* dialog, UINT checkId) { return IsChecked(dialog, checkId) ? L"1" : L"0"; }
