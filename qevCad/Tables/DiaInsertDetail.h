// The parts-list dialog of qev_InsertDetail: the frame's drawn parts list
// read into a grid, rows added from a work-type menu, the part query or the
// hidden value combos, and on "插入到文件" the table drawn again in the
// frame and its rows written to the database; then it closes for good.
#pragma once
#include <memory>

#include "StdAfx.h"

#include "MyListCtrl.h"
#include "resource.h"

class CDiaInsertDetail : public CAdUiBaseDialog {
    DECLARE_DYNAMIC(CDiaInsertDetail)
public:
    enum { IDD = IDD_DIA_INSERTDETAIL };
    enum : int {
        IDC_TABLE = 108,
        IDC_QUERY_LIST = 109,
        IDC_DELETE = 116,
        IDC_MOVE_UP = 114,
        IDC_MOVE_DOWN = 117,
        IDC_INSERT = 106,
        IDC_COLLAPSE = 105,
        IDC_WRITE_DB = 127,
        IDC_AUTO_QUERY = 135,
        IDC_QUERY = 107,
        IDC_USE_QUERY_ROW = 3,
        IDC_SEQUENCE = 128,
        IDC_WORK_TYPE = 131,
        IDC_SIZE = 132,
        IDC_QUANTITY = 120,
        IDC_HOLE = 104,
        IDC_CATEGORY = 111,
        IDC_ADD = 115,
        IDC_MODIFY = 133,
        IDC_CUSTOMIZE = 134,
        IDC_IMPORT = 139,
    };
    // Ids of the work-type menu.
    enum : UINT {
        ID_MENU_SHOW_QUERY = 9999,
        ID_MENU_BLANK_ROW = 9998,
        ID_MENU_DASH = 1000,
        ID_MENU_FIRST_WORK_TYPE = 2001,
    };

    CDiaInsertDetail(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaInsertDetail() override;

    CString m_csIniPath;
    CString m_csSection;
    CString m_csUserIni;
    CString m_csStatKey;
    // The table's font outlives the table that uses it.
    std::unique_ptr<CFont> m_pTableFont;
    CMyListCtrl m_listTable;
    CMyListCtrl m_listQuery;
    CRect m_rcFull;
    CString m_csColDlg;
    AcDbObjectIdArray m_idsOldRows;
    AcDbObjectId m_idFrame;
    int m_iNextMenuId = ID_MENU_FIRST_WORK_TYPE;
    int m_iClickRow = -1;
    int m_iClickCol = -1;
    CMapStringToString m_mapWorkType;

    void FillCombos(BOOL bFlag = TRUE);
    void LoadExistingTable();
    CString NextRowCode() const;
    void ShowWorkTypeMenu(CPoint point);
    void SwapRows(int a, int b, int base = 0);
    void QueryParts(bool force, UINT changedBox = 0);
    CString SaveUserConf();
    void SaveToDb();

    afx_msg void OnInsertToDrawing();
    afx_msg void OnAddRow();
    afx_msg void OnDeleteRows();
    afx_msg void OnModifyRow();
    afx_msg void OnClose();
    afx_msg void OnCustomize();
    afx_msg void OnImportData();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnQuery();
    afx_msg void OnUseQueryRow();
    afx_msg void OnToggleQueryPanel();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    afx_msg LRESULT OnKeepFocus(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClickTable(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkTable(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkQueryList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnQueryFieldEdit(UINT id);
    afx_msg void OnQueryFieldSelect(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // Takes the selected result into the hidden combos; false, after the
    // refusal, when no result is selected.
    bool UseQueryRow();
    void AppendRow(const CStringArray& cells);
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaInsertDetail* g_pDiaInsertDetail;
