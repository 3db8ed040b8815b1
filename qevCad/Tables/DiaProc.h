// The process-flow dialog without times of qev_InsertProcNoTime: numbered
// process steps, each a process name from the shop's process list and a
// note typed into the grid; on "插入到文件" the table is drawn again in the
// frame and its rows written to the database; then it closes for good. It
// shows no part-query panel.
#pragma once
#include "StdAfx.h"

#include "TableDialogs.h"
#include "resource.h"

class CDiaProc : public CTableDialog {
    DECLARE_DYNAMIC(CDiaProc)
public:
    enum { IDD = IDD_DIA_PROC };
    enum : int {
        IDC_STEPS = 100,
        IDC_NOTES = 101,
        IDC_CUSTOMIZE = 134,
        IDC_ADD = 161,
        IDC_MODIFY = 133,
        IDC_DELETE = 112,
        IDC_INSERT = 113,
    };

    CDiaProc(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaProc() override;

    CListBox m_lbStep;
    CListBox m_lbNote;

    // The process names of the shop's process list.
    void LoadProcessNames();
    // Fills the process names and notes from Config.ini; nothing calls it.
    void LoadListBoxesFromIni();

    afx_msg void OnDeleteRow();
    afx_msg void OnModifyRow();
    afx_msg void OnCustomize();
    afx_msg void OnStepSelChange();
    afx_msg void OnDblClkStep();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadLists() override;
    bool ConfirmInsert() override;
    void End() override;
    void OnAddRow() override;
    DECLARE_MESSAGE_MAP()
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaProc* g_pDiaProc;
