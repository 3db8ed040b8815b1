// The part and process lookup: the user finds a part in VwCadPartList,
// previews its process steps and confirms one. The frame and table dialogs
// open it from their hidden import/export buttons, may preset a part-number
// filter, and on OK read the chosen part from the members below.
#pragma once
#include "StdAfx.h"

#include "MyListCtrl.h"
#include "PlugInDialog.h"
#include "ado/ADOKit.h"
#include "resource.h"

// Adds " and <column> like %value%" with the value bound, only for a value
// that is not empty. A NULL column matches nothing.
void AppendLikeFilter(CADOStatement& statement, const CString& column, const CString& value);

// The lookup dialogs' filters: the data source `way` against Way, then the
// texts of boxes 102, 100 and 103 against ComponentNo, ComponentName and
// CustNo and of box 101 against `modelColumn`, each as typed (untrimmed).
void AppendLookupFilters(CWnd* dialog, CADOStatement& statement, const CString& way, LPCTSTR modelColumn);

// Fills a lookup's part list from `fieldCount` named fields a row, the
// thickness as "%.2f" and the quantity as a whole number, and selects row 0.
// Every row's values are kept in `rowValues` (row-major), since the list
// shows only as many of them as it has columns.
void FillLookupList(CMyListCtrl& list, const CADOStatement& statement, const ACHAR* const* fields, int fieldCount,
                    int thickField, int qtyField, CStringArray& rowValues);
// One value of a listed row from those values ("" for a row not listed).
CString LookupRowField(const CStringArray& rowValues, int fieldCount, int row, int field);

// The data-source radios and filter boxes the two lookup dialogs share.
enum : int {
    IDC_LOOKUP_WAY_CAD = 156,
    IDC_LOOKUP_WAY_BOM = 131,
    IDC_LOOKUP_WAY_LIBRARY = 132,
    IDC_LOOKUP_WAY_ALL = 158,
    IDC_LOOKUP_PARTNO = 102,
    IDC_LOOKUP_CUSTNO = 103,
    IDC_LOOKUP_NAME = 100,
    IDC_LOOKUP_SPEC = 101,
    IDC_LOOKUP_QUERY = 105,
    IDC_LOOKUP_LIST = 108,
};

class CDiaQueryProcInfo : public CPlugInDialog {
    DECLARE_DYNAMIC(CDiaQueryProcInfo)
public:
    enum { IDD = IDD_DIA_QUERYPROCINFO };
    enum : int { IDC_STEPS = 157 };
    // The fields of a part row, in the order the part list receives them.
    enum PartField {
        kComponentNo, kComponentName, kCustNo, kCustVer, kPartSpec, kMat, kThick,
        kFinish, kFBuff, kUnitQty, kFCustomer, kFProduct, kWay, kRelaField, kPartFieldCount
    };

    CDiaQueryProcInfo(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaQueryProcInfo() override;

    CString m_csIniPath;
    CString m_csSection;
    CString m_csPartNo;       // in: a filter for a first query; out: the chosen ComponentNo
    CString m_csBaseSql;      // every part query starts here
    CString m_csWay;          // the data source of the last query; out: the chosen row's Way
    CString m_csRelaValue;    // out: the chosen row's RelaField
    CADOStatement m_csQuerySql;  // the query of the 查询 button, empty until it is used
    CADOStatement m_csStepSql;   // the steps of the part last clicked: all columns of VwPartProc
    CMyListCtrl m_listParts;
    CMyListCtrl m_listSteps;
    CMapStringToString m_mapResult;  // out: "PartNo", "PartName", "Ver"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnQuery();
    afx_msg void OnConfirm();
    afx_msg void OnPartListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPartListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void FillPartList(const CADOStatement& statement);
    void FillStepList(const CADOStatement& statement);
    CString RowField(int row, int field) const;

private:
    CStringArray m_csaRowValues;  // kPartFieldCount values per listed row, row-major
};
