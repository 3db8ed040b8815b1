// The product information query: a part looked up in the drawing records
// (data source CAD) and the bill-of-material list (BOM, and the same rows
// again as STD), one confirmed. Nothing in the plug-in opens it yet; it is
// ready for an opener that presets a part number and reads the members.
#pragma once
#include "StdAfx.h"

#include "DiaQueryProcInfo.h"
#include "PlugInDialog.h"

class CDiaQueryInfo : public CPlugInDialog {
    DECLARE_DYNAMIC(CDiaQueryInfo)
public:
    enum { IDD = IDD_DIA_QUERYINFO };
    // The fields of a list row, in order.
    enum InfoField {
        kComponentNo, kComponentName, kMat, kThick, kFinish, kFBuff, kUnitQty,
        kCustNo, kFCustomer, kFProduct, kWay, kProcedureID, kInfoFieldCount
    };

    CDiaQueryInfo(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaQueryInfo() override;

    CString m_csIniPath;
    CString m_csSection;
    CString m_csPartNo;       // in: a filter for a first query; out: the chosen ComponentNo
    CString m_csBaseSql;      // the union of the three sources as one derived table
    CString m_csWay;          // the data source; out: the chosen row's Way
    CString m_csRelaValue;    // out: the chosen row's ProcedureID
    CMapStringToString m_mapResult;  // out: "PartNo", "PartName"
    CMyListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnQuery();
    afx_msg void OnConfirm();
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void FillList(const CADOStatement& statement);
    CString RowField(int row, int field) const;

private:
    CStringArray m_csaRowValues;  // kInfoFieldCount values per listed row, row-major
};
