// The database settings dialog of qev_DataSource: server, database, login
// and password are written to DataSource.ini (login and password in their
// stored form) and the connection is tested; the dialog closes only when the
// test succeeds. The password is never printed or shown.
#pragma once
#include "StdAfx.h"

#include "PlugInDialog.h"
#include "resource.h"

class CDiaDatasource : public CPlugInDialog {
    DECLARE_DYNAMIC(CDiaDatasource)
public:
    enum { IDD = IDD_DIA_DATASOURCE };
    enum : int { IDC_SERVER = 118, IDC_DATABASE = 119, IDC_LOGIN = 120, IDC_PASSWORD = 121 };

    CDiaDatasource(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaDatasource() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter confirms, Escape closes.
    bool OnEnterKey(const MSG* pMsg) override;
    bool OnEscapeKey() override;
    BOOL OnInitDialog() override;
    afx_msg void OnConfirm();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    CString m_csIniPath;
    CString m_csSection;
    CString m_csServerKey;
    CString m_csDatabaseKey;
    CString m_csLoginKey;
    CString m_csPasswordKey;
};
