/*
 * Reads the shop database into dialog list controls. ForEachRecord opens one connection per call
 * and hands each record to a callback, which FillListBoxFromQuery uses to add values it has not
 * seen. FillComboFromQuery walks its own recordset. Every failure is caught and printed with its
 * cause, and none is passed on to the caller.
 */
#include "DbLists.h"

#include "DbAccess.h"

namespace {

const ACHAR* const kDbOpenFailed = L"\n数据库开启失败!";

}  // namespace

// Any exception ends the walk and is reported as a database failure, including one thrown by
// `each` itself. db and rs are locals, so the connection goes when the try block is left.
bool ForEachRecord(const CADOStatement& statement, const std::function<void(CADORecordset&)>& each) {
    try {
        CADODatabase db;
        OpenShopDatabase(db);
        CADORecordset rs(&db);
        rs.OpenSelect(statement, 0);
        for (rs.CountRecords(); !rs.AtEnd(); rs.Advance()) each(rs);
        return true;
    } catch (...) {
        acutPrintf(L"%s%s", kDbOpenFailed, DbFailureCause().GetString());
        return false;
    }
}

bool FillListBoxFromQuery(CListBox& listBox, const CADOStatement& statement, LPCTSTR field, CStringArray* added) {
    return ForEachRecord(statement, [&](CADORecordset& rs) {
        CString value;
        rs.ReadFieldAsText(field, value);
        // Repeats within one query are skipped too, because each added value is already in the box
        // when the next record is read.
        if (ListBoxContains(value, listBox)) return;
        listBox.AddString(value);
        if (added) added->Add(value);
    });
}

bool ListBoxContains(const CString& text, CListBox& listBox) {
    for (int i = 0; i < listBox.GetCount(); ++i) {
        CString item;
        listBox.GetText(i, item);
        if (item == text) return true;
    }
    return false;
}

void FillComboFromQuery(CWnd* dialog, int controlId, const CADOStatement& statement, LPCTSTR field) {
    CComboBox* combo = static_cast<CComboBox*>(dialog->GetDlgItem(controlId));
    if (!combo) return;
    try {
        CADODatabase db;
        OpenShopDatabase(db);
        CADORecordset rs(&db);
        rs.OpenSelect(statement, 1);
        // The combo is emptied only after OpenSelect succeeds, so a failed connection or statement
        // leaves the old items in place.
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
        acutPrintf(L"%s%s", kDbOpenFailed, DbFailureCause().GetString());
    }
}
