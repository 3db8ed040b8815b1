/*
 * Fills the frame dialogs' combo boxes from the parts database, copies values from a selected list
 * row into the dialog, and counts a frame's bend lines. FillComboFromQuery is the only database
 * reader here. FillFrameDbCombos runs it for the kind, finish and material lists.
 * FillThicknessList runs it with the material now in the dialog bound as a parameter, so it must
 * be called again whenever the material changes. The Set*FromSelection helpers copy columns of the
 * list's selected row into the dialog's edit fields.
 */
#include "FrameDialogs.h"

#include "ArxPublic/Measure.h"
#include "DbAccess.h"
#include "QueryPanel.h"

const ACHAR* const g_szFrameSection = L"DIAFRAME";

void FillComboFromQuery(CWnd* dialog, int controlId, const CADOStatement& statement, LPCTSTR field) {
    CComboBox* combo = static_cast<CComboBox*>(dialog->GetDlgItem(controlId));
    if (!combo) return;
    InitOle();
    try {
        CADODatabase db;
        db.Connect(GetConnectionString(), L"", L"");
        CADORecordset rs(&db);
        rs.OpenSelect(statement, 1);
        // The combo is emptied only after the connection and the query have both succeeded, so a
        // failure keeps the old items and prints the cause instead.
        combo->ResetContent();
        combo->SetWindowText(L"");
        const long count = rs.CountRecords();
        // Reads no more rows than the reported count and stops early if the record set ends first.
        for (long i = 0; i < count && !rs.AtEnd(); ++i) {
            CString text;
            rs.ReadFieldAsText(field, text);
            rs.Advance();
            // Only an equal value is a repeat: "SPC" after "SPCC" is a material of its own.
            if (combo->FindStringExact(-1, text) == CB_ERR) combo->AddString(text);
        }
    } catch (...) {
        acutPrintf(L"\n数据库开启失败!%s", DbFailureCause().GetString());
    }
}

void FillFrameDbCombos(CWnd* dialog, int finishId) {
    FillComboFromQuery(dialog, IDC_FRAMEDLG_MATKIND,
                       L"select keyValue from TbParameters where KeyName='BOM_MatKind' order by KeyOrder,KeyValue",
                       L"keyValue");
    FillComboFromQuery(dialog, finishId,
                       L"SELECT DISTINCT Finish FROM VwPartLibraryLite where isnull(Finish,'')<>'' order by Finish",
                       L"Finish");
    // Materials are listed with the largest packagingmoney first, and by name among equal values.
    FillComboFromQuery(dialog, IDC_FRAMEDLG_MATERIAL,
                       L"SELECT Mat,max(packagingmoney) FROM VwPartLibraryLite where isnull(Mat,'')<>'' group by Mat "
                       L"order by max(packagingmoney) desc,Mat",
                       L"Mat");
}

void FillThicknessList(CWnd* dialog) {
    CString material = dialog->GetDlgItem(IDC_FRAMEDLG_MATERIAL)->GetWindowTextString();
    // With no material chosen, the thickness list and its text are emptied and no query is run.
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
    // When the custom-number box is checked, column 2 of the row is used instead of column 0.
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

int CountBends(const AcGePoint3d& pt1, const AcGePoint3d& pt2) {
    CString layer;
    int linesPerBend = 2;
    ReadBendLineLayer(layer, linesPerBend);
    // The line count is divided by the lines per bend, and the result is truncated: 6 lines at 2
    // per bend give 3, and 5 lines give 2.
    return CountLinesOnLayer(pt1, pt2, layer) / linesPerBend;
}

int CountBends(AcDbObjectId frameId) {
    CString layer;
    int linesPerBend = 2;
    ReadBendLineLayer(layer, linesPerBend);
    return CountLinesOnLayer(frameId, layer) / linesPerBend;
}

// Gives a checkbox state as text, "1" when checked and "0" otherwise.
CString CheckValue(CWnd* dialog, UINT checkId) { return IsChecked(dialog, checkId) ? L"1" : L"0"; }
