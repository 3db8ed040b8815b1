/*
 * Implements the product lookup. OnInitDialog loads the column layout from the export section of
 * Config.ini and checks the CAD radio. If the opener preset m_csPartNo, it runs a first query.
 * OnQuery builds each query on kBaseSql with the shared filters. FillList keeps every fetched row
 * in m_csaRowValues, and OnConfirm reads the selected row from there into the output members.
 */
#include "DiaQueryInfo.h"

#include "DbAccess.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"

namespace {

// The order must match InfoField, because LookupRowField finds a value by its enum position. The
// names are the result columns QueryToArray reads.
const ACHAR* const kInfoFields[CDiaQueryInfo::kInfoFieldCount] = {
    L"ComponentNo", L"ComponentName", L"Mat",       L"Thick",    L"Finish", L"FBuff",
    L"UnitQty",     L"CustNo",        L"FCustomer", L"FProduct", L"Way",    L"ProcedureID",
};

// Drawing records as CAD, bill-of-material rows as BOM and again as STD;
// the column names are those of the first select.
const ACHAR* const kBaseSql =
    L"SELECT * FROM ("
    L"SELECT 'CAD' AS Way, ComponentNo AS Procedureid, PartNo, PartName, ComponentNo, ComponentName, ComponentVer, "
    L"CustNo, CustVer, GlNo, MJNO, MJVer, Finish, EngMan, EngDate, UnitQty, UnfoldLen, UnfoldWid, Mat, Thick, FBuff, "
    L"FDwgPath, FCustomer, '' AS FProductNo, FProduct, Checked FROM TbComponentInfo "
    L"UNION "
    L"SELECT 'BOM', Procedureid, '', '', PartNo, PartName, PartVer, CustNo, CustVer, '', '', '', '', CreateMan, "
    L"CreateDate, UnitQty, UnfoldLen, UnfoldWid, Mat, Thick, Finish, '', '', '', '', '' FROM TbBOMList "
    L"UNION "
    L"SELECT 'STD', Procedureid, '', '', PartNo, PartName, PartVer, CustNo, CustVer, '', '', '', '', CreateMan, "
    L"CreateDate, UnitQty, UnfoldLen, UnfoldWid, Mat, Thick, Finish, '', '', '', '', '' FROM TbBOMList"
    L") AS PartInfo where 1=1";

}  // namespace

IMPLEMENT_DYNAMIC(CDiaQueryInfo, CPlugInDialog)

BEGIN_MESSAGE_MAP(CDiaQueryInfo, CPlugInDialog)
    ON_BN_CLICKED(IDC_LOOKUP_QUERY, &CDiaQueryInfo::OnQuery)
    ON_BN_CLICKED(IDOK, &CDiaQueryInfo::OnConfirm)
    ON_NOTIFY(NM_DBLCLK, IDC_LOOKUP_LIST, &CDiaQueryInfo::OnListDblClk)
END_MESSAGE_MAP()

CDiaQueryInfo::CDiaQueryInfo(CWnd* pParent, HINSTANCE hInstance)
    : CPlugInDialog(IDD, pParent, hInstance), m_mapResult(10) {}

CDiaQueryInfo::~CDiaQueryInfo() = default;

void CDiaQueryInfo::DoDataExchange(CDataExchange* pDX) {
    CPlugInDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOOKUP_LIST, m_list);
}

BOOL CDiaQueryInfo::OnInitDialog() {
    CPlugInDialog::OnInitDialog();
    CenterWindow();
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csSection = g_szExportSection;
    m_list.LoadColumnsFromIni(m_csIniPath, m_csSection);
    // CAD starts checked, which matches the Way used by the first query below.
    CheckRadioButton(IDC_LOOKUP_WAY_BOM, IDC_LOOKUP_WAY_CAD, IDC_LOOKUP_WAY_CAD);
    m_csWay = L"CAD";
    m_csBaseSql = kBaseSql;
    if (!m_csPartNo.IsEmpty()) {
        CADOStatement statement(m_csBaseSql);
        AppendLikeFilter(statement, L"ComponentNo", m_csPartNo);
        // The first query matches Way exactly, while OnQuery matches it with like.
        statement.AppendCondition(L" and Way = ?", m_csWay);
        FillList(statement);
    }
    return TRUE;
}

void CDiaQueryInfo::OnQuery() {
    // The library radio maps to the STD rows. With no radio checked, the source falls back to CAD.
    if (IsDlgButtonChecked(IDC_LOOKUP_WAY_BOM) == BST_CHECKED)
        m_csWay = L"BOM";
    else if (IsDlgButtonChecked(IDC_LOOKUP_WAY_LIBRARY) == BST_CHECKED)
        m_csWay = L"STD";
    else
        m_csWay = L"CAD";
    CADOStatement statement(m_csBaseSql);
    // Box 101 filters on FProduct here, while the other lookup uses PartSpec.
    AppendLookupFilters(this, statement, m_csWay, L"FProduct");
    FillList(statement);
}

void CDiaQueryInfo::FillList(const CADOStatement& statement) {
    FillLookupList(m_list, statement, kInfoFields, kInfoFieldCount, kThick, kUnitQty, m_csaRowValues);
}

CString CDiaQueryInfo::RowField(int row, int field) const {
    return LookupRowField(m_csaRowValues, kInfoFieldCount, row, field);
}

void CDiaQueryInfo::OnConfirm() {
    int row = m_list.GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(L"请选择需对应的公司料号!");
        return;
    }
    // m_csPartNo and m_mapResult["PartNo"] both take the ComponentNo of the row.
    m_csPartNo = RowField(row, kComponentNo);
    m_csWay = RowField(row, kWay);
    m_csRelaValue = RowField(row, kProcedureID);
    m_mapResult.SetAt(L"PartNo", RowField(row, kComponentNo));
    m_mapResult.SetAt(L"PartName", RowField(row, kComponentName));
    EndDialog(IDOK);
}

void CDiaQueryInfo::OnListDblClk(NMHDR*, LRESULT* pResult) {
    OnConfirm();
    *pResult = 0;
}
