// The process-flow dialog without times of qev_InsertProcNoTime: numbered
// process steps, each a process name from the shop's process list and a
// note typed into the grid; on "插入到文件" the table is drawn again in the
// frame and its rows written to the database; then it closes for good.
#pragma once
#include "StdAfx.h"

#include "MyListCtrl.h"
#include "ado/ADOKit.h"
#include "resource.h"

class CDiaProc : public CAdUiBaseDialog {
    DECLARE_DYNAMIC(CDiaProc)
public:
    enum { IDD = IDD_DIA_PROC };
    enum : int {
        IDC_STEPS = 100,
        IDC_NOTES = 101,
        IDC_CUSTOMIZE = 134,
        IDC_ADD = 161,
        IDC_MODIFY = 133,
        IDC_TABLE = 108,
        IDC_DELETE = 112,
        IDC_WRITE_DB = 127,
        IDC_INSERT = 113,
    };

    CDiaProc(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaProc() override;

    CString m_csIniPath;
    CString m_csSection;
    CString m_csUserIni;
    CString m_csStatKey;
    CMyListCtrl m_listTable;
    CListBox m_lbStep;
    CListBox m_lbNote;
    AcDbObjectIdArray m_idsOldRows;
    AcDbObjectId m_idFrame;

    void LoadListColumns();
    void LoadProcessNames(BOOL bFlag = TRUE);
    void FillListBoxFromQuery(const CADOStatement& statement, LPCTSTR field, CListBox& listBox);
    void LoadExistingTable();
    // Fills the process names and notes from Config.ini; nothing calls it.
    void LoadListBoxesFromIni(BOOL bFlag = TRUE);
    CString SaveUserConf();
    void SaveToDb();

    afx_msg void OnAddRow();
    afx_msg void OnInsertToDrawing();
    afx_msg void OnDeleteRows();
    afx_msg void OnModifyRow();
    afx_msg void OnCustomize();
    afx_msg void OnClose();
    afx_msg void OnStepSelChange();
    afx_msg void OnDblClkStep();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    afx_msg LRESULT OnKeepFocus(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDblClkTable(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaProc* g_pDiaProc;
