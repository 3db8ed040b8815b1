/*
 * Holds the filtering and row-keeping helpers that both lookup dialogs use, followed by the part
 * and process dialog. A part query runs on VwCadPartList. A click on a part fills the step list
 * from VwPartProc, keyed by that row's RelaField. Confirm copies the selected part into the output
 * members. Because m_csaRowValues holds every fetched field, a field stays readable even when the
 * list has fewer columns.
 */
#include "DiaQueryProcInfo.h"

#include "DbAccess.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"

namespace {

// The order must match PartField, because LookupRowField finds a value by its enum position.
const ACHAR* const kPartFields[CDiaQueryProcInfo::kPartFieldCount] = {
    L"ComponentNo", L"ComponentName", L"CustNo", L"CustVer", L"PartSpec", L"Mat",       L"Thick",
    L"Finish",      L"FBuff",         L"UnitQty", L"FCustomer", L"FProduct", L"Way",     L"RelaField",
};

}  // namespace

void AppendLookupFilters(CWnd* dialog, CADOStatement& statement, const CString& way, LPCTSTR modelColumn) {
    const struct {
        int id;
        LPCTSTR column;
    } boxes[] = {
        {IDC_LOOKUP_PARTNO, L"ComponentNo"}, {IDC_LOOKUP_NAME, L"ComponentName"},
        {IDC_LOOKUP_CUSTNO, L"CustNo"},      {IDC_LOOKUP_SPEC, modelColumn},
    };
    // The Way filter comes first. After it, each box adds a like condition only if its text is not
    // empty.
    AppendLikeFilter(statement, L"Way", way);
    for (const auto& box : boxes) {
        CString text;
        dialog->GetDlgItemText(box.id, text);
        AppendLikeFilter(statement, box.column, text);
    }
}

void FillLookupList(CMyListCtrl& list, const CADOStatement& statement, const ACHAR* const* fields, int fieldCount,
                    int thickField, int qtyField, CStringArray& rowValues) {
    // The list and rowValues are cleared together, so list row r always matches values
    // r*fieldCount onwards.
    list.DeleteAllItems();
    rowValues.RemoveAll();
    CStringArray names, values;
    for (int i = 0; i < fieldCount; ++i) names.Add(fields[i]);
    QueryToArray(statement, names, values);
    // Only whole rows are taken. For example, with fieldCount 14 and 30 values, rows start at 0
    // and 14; since 28+14 > 30 the loop stops, and the last 2 values are dropped.
    for (INT_PTR start = 0; start + fieldCount <= values.GetSize(); start += fieldCount) {
        CStringArray row;
        for (int i = 0; i < fieldCount; ++i) row.Add(values[start + i]);
        // A thickness of "1.5" shows as "1.50" and text that is not a number shows as "0.00". A
        // quantity of "3.0" becomes "3", because _wtoi stops at the point.
        row[thickField].Format(L"%.2f", _wtof(row[thickField]));
        row[qtyField].Format(L"%d", _wtoi(row[qtyField]));
        rowValues.Append(row);
        list.AddRow(row);
    }
    // Row 0 is selected, so OK works without a click.
    if (list.GetItemCount() > 0) list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

CString LookupRowField(const CStringArray& rowValues, int fieldCount, int row, int field) {
    // The index is computed in INT_PTR. For example, row 2, field 3 and a count of 14 give 31. A
    // negative or out-of-range row gives an empty string.
    INT_PTR index = static_cast<INT_PTR>(row) * fieldCount + field;
    return row >= 0 && index < rowValues.GetSize() ? rowValues[index] : CString();
}

void AppendLikeFilter(CADOStatement& statement, const CString& column, const CString& value) {
    if (value.IsEmpty()) return;
    statement.AppendCondition(L" and " + column + L" like ?", CADOStatement::Contains(value));
}

IMPLEMENT_DYNAMIC(CDiaQueryProcInfo, CPlugInDialog)

BEGIN_MESSAGE_MAP(CDiaQueryProcInfo, CPlugInDialog)
    ON_BN_CLICKED(IDC_LOOKUP_QUERY, &CDiaQueryProcInfo::OnQuery)
    ON_BN_CLICKED(IDOK, &CDiaQueryProcInfo::OnConfirm)
    ON_NOTIFY(NM_CLICK, IDC_LOOKUP_LIST, &CDiaQueryProcInfo::OnPartListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_LOOKUP_LIST, &CDiaQueryProcInfo::OnPartListDblClk)
END_MESSAGE_MAP()

CDiaQueryProcInfo::CDiaQueryProcInfo(CWnd* pParent, HINSTANCE hInstance)
    : CPlugInDialog(IDD, pParent, hInstance), m_mapResult(10) {}

CDiaQueryProcInfo::~CDiaQueryProcInfo() = default;

void CDiaQueryProcInfo::DoDataExchange(CDataExchange* pDX) {
    CPlugInDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOOKUP_LIST, m_listParts);
    DDX_Control(pDX, IDC_STEPS, m_listSteps);
}

BOOL CDiaQueryProcInfo::OnInitDialog() {
    CPlugInDialog::OnInitDialog();
    CenterWindow();
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csSection = g_szExportSection;
    m_listParts.LoadColumnsFromIni(m_csIniPath, m_csSection);
    m_listSteps.LoadColumnsFromIni(m_csIniPath, g_szSecProc);
    // The library radio starts checked, but m_csWay stays empty, so a preset first query has no
    // Way filter.
    CheckRadioButton(IDC_LOOKUP_WAY_BOM, IDC_LOOKUP_WAY_ALL, IDC_LOOKUP_WAY_LIBRARY);
    m_csWay.Empty();
    // TOP 50 caps every part query, including filtered ones, at 50 rows.
    m_csBaseSql = L"SELECT TOP 50 * FROM VwCadPartList where 1=1";
    if (!m_csPartNo.IsEmpty()) {
        CADOStatement statement(m_csBaseSql);
        AppendLikeFilter(statement, L"ComponentNo", m_csPartNo);
        FillPartList(statement);
    }
    return TRUE;
}

void CDiaQueryProcInfo::OnQuery() {
    if (IsDlgButtonChecked(IDC_LOOKUP_WAY_BOM) == BST_CHECKED)
        m_csWay = L"BOM";
    else if (IsDlgButtonChecked(IDC_LOOKUP_WAY_LIBRARY) == BST_CHECKED)
        m_csWay = L"料号库";
    else if (IsDlgButtonChecked(IDC_LOOKUP_WAY_ALL) == BST_CHECKED)
        m_csWay = L"%";
    else
        m_csWay = L"CAD";
    CADOStatement statement(m_csBaseSql);
    AppendLookupFilters(this, statement, m_csWay, L"PartSpec");
    // The statement is kept in m_csQuerySql for the opener to read after the dialog.
    m_csQuerySql = statement;
    FillPartList(statement);
}

void CDiaQueryProcInfo::FillPartList(const CADOStatement& statement) {
    FillLookupList(m_listParts, statement, kPartFields, kPartFieldCount, kThick, kUnitQty, m_csaRowValues);
}

// Read from the row's values, not from the list, whose columns may be fewer.
CString CDiaQueryProcInfo::RowField(int row, int field) const {
    return LookupRowField(m_csaRowValues, kPartFieldCount, row, field);
}

void CDiaQueryProcInfo::OnPartListClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    int row = m_listParts.GetSelectedRow();
    if (row < 0) return;
    // The click updates m_csWay as well, so it follows the clicked row and no longer the last
    // query.
    m_csWay = RowField(row, kWay);
    CADOStatement statement(L"SELECT * FROM VwPartProc WHERE PartNo = ? ORDER BY ProcedureIndex");
    // The row's RelaField is bound as VwPartProc's PartNo.
    statement.Bind(RowField(row, kRelaField));
    m_csStepSql = statement;
    FillStepList(statement);
}

void CDiaQueryProcInfo::FillStepList(const CADOStatement& statement) {
    m_listSteps.DeleteAllItems();
    CStringArray fields, values;
    // The step field names come from the FieldNameProc list of the process section, which also
    // provides the step list's column layout.
    ReadConfigList(g_szSecProc, L"FieldNameProc", fields);
    const INT_PTR n = fields.GetSize();
    // With no field names, or a failed query, the step list stays empty, since it was cleared
    // above.
    if (n == 0 || !QueryToArray(statement, fields, values)) return;
    for (INT_PTR start = 0; start + n <= values.GetSize(); start += n) {
        CStringArray row;
        for (INT_PTR i = 0; i < n; ++i) row.Add(values[start + i]);
        // The lead and cycle times come with trailing full stops from the ERP.
        if (n > 4) row[4].TrimRight(L'.');
        if (n > 5) row[5].TrimRight(L'.');
        m_listSteps.AddRow(row);
    }
}

void CDiaQueryProcInfo::OnConfirm() {
    int row = m_listParts.GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(L"请选择需对应的零件图号!");
        return;
    }
    m_csPartNo = RowField(row, kComponentNo);
    m_csWay = RowField(row, kWay);
    m_csRelaValue = RowField(row, kRelaField);
    m_mapResult.SetAt(L"PartNo", RowField(row, kComponentNo));
    m_mapResult.SetAt(L"PartName", RowField(row, kComponentName));
    // "Ver" takes the row's CustVer.
    m_mapResult.SetAt(L"Ver", RowField(row, kCustVer));
    EndDialog(IDOK);
}

void CDiaQueryProcInfo::OnPartListDblClk(NMHDR*, LRESULT* pResult) {
    OnConfirm();
    *pResult = 0;
}
