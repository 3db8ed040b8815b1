#include "DbLists.h"

#include "DbAccess.h"

void FillComboFromQuery(CWnd* dialog, int controlId, const CADOStatement& statement, LPCTSTR field) {
    CComboBox* combo = static_cast<CComboBox*>(dialog->GetDlgItem(controlId));
    if (!combo) return;
    try {
        CADODatabase db;
        OpenShopDatabase(db);
        CADORecordset rs(&db);
        rs.OpenSelect(statement, 1);
        combo->ResetContent();
        combo->SetWindowText(L"");
        const long count = rs.CountRecords();
        for (long i = 0; i < count && !rs.AtEnd(); ++i) {
            CString text;
            rs.ReadFieldAsText(field, text);
            rs.Advance();
            // Only an equal value is a repeat: "SPC" after "SPCC" is a material of its own.
            if (combo->FindStringExact(-1, text) == CB_ERR) combo->AddString(text);
        }
    } catch (...) {
        acutPrintf(L"%s", L"\n数据库开启失败!");
    }
}
