// The custom value lists dialog: the user edits the drop-down lists a
// dialog offers. The opener's Config.ini section names its editable lists in
// two parallel keys, INIENKEY (the list keys) and INICNKEY (the names the
// user sees). The opener sets m_csSection, runs the dialog modally and then
// reloads its own lists, whatever the result.
#pragma once
#include "StdAfx.h"

#include "PlugInDialog.h"
#include "resource.h"

class CDiaCustIni : public CPlugInDialog {
    DECLARE_DYNAMIC(CDiaCustIni)
public:
    enum { IDD = IDD_DIA_CUSTINI };
    enum : int {
        IDC_CATEGORY = 153,
        IDC_VALUES = 154,
        IDC_NEW_VALUE = 113,
        IDC_ADD = 161,
        IDC_DELETE = 112,
        IDC_SAVE = 109,
    };

    CDiaCustIni(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaCustIni() override;

    CString m_csSection;  // the Config.ini section to edit

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter adds the typed value wherever the focus is.
    bool OnEnterKey(const MSG* pMsg) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCategoryChanged();
    afx_msg void OnDeleteValue();
    afx_msg void OnSaveValues();
    afx_msg void OnAddValue();
    DECLARE_MESSAGE_MAP()

private:
    CString m_csIniPath;
    CString m_csKeyNamesKey;
    CString m_csDisplayNamesKey;
    CStringArray m_csaListKeys;
    CStringArray m_csaDisplayNames;
    CComboBox m_comboCategory;
    CListBox m_listValues;
};
