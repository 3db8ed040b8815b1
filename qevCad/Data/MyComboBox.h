// A drop-down combo box bound to one ";" list value of an ini file: bound,
// it shows the list's entries and, when the user leaves it after typing a
// text the list lacks, appends that text to the list in the file. It handles
// its own focus notifications (reflected back to it), so a dialog needs
// nothing but the binding call.
#pragma once
#include "StdAfx.h"

class CMyComboBox : public CComboBox {
    DECLARE_DYNAMIC(CMyComboBox)
public:
    CMyComboBox();
    ~CMyComboBox() override;
    // Binds the combo and loads its list; a missing file is created empty.
    void InitFromIni(CString iniPath, CString section, CString key);

protected:
    afx_msg void OnSetFocus();
    afx_msg void OnKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsBound() const;

    CString m_csIniPath;
    CString m_csSection;
    CString m_csKey;
};
