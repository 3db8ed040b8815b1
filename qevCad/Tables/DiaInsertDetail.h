// The parts-list dialog of qev_InsertDetail: the frame's drawn parts list
// read into a grid, rows added from a work-type menu, the part query or the
// hidden value combos, and on "插入到文件" the table drawn again in the
// frame and its rows written to the database; then it closes for good.
#pragma once
#include "StdAfx.h"

#include "TableDialogs.h"
#include "resource.h"

class CDiaInsertDetail : public CTableDialog {
    DECLARE_DYNAMIC(CDiaInsertDetail)
public:
    enum { IDD = IDD_DIA_INSERTDETAIL };
    enum : int {
        IDC_QUERY_LIST = 109,
        IDC_DELETE = 116,
        IDC_MOVE_UP = 114,
        IDC_MOVE_DOWN = 117,
        IDC_INSERT = 106,
        IDC_COLLAPSE = 105,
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

    int m_iNextMenuId = ID_MENU_FIRST_WORK_TYPE;
    CMapStringToString m_mapWorkType;

    // The hidden value combos from Config.ini and the material kinds.
    void FillCombos();
    CString NextRowCode() const;
    void ShowWorkTypeMenu(CPoint point);

    afx_msg void OnModifyRow();
    afx_msg void OnCustomize();
    afx_msg void OnImportData();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LoadLists() override;
    bool ConfirmInsert() override;
    void End() override;
    void OnAddRow() override;

    afx_msg void OnClickTable(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkQueryList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void AppendRow(const CStringArray& cells);
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaInsertDetail* g_pDiaInsertDetail;
