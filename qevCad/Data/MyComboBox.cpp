#include "MyComboBox.h"

#include "Ini.h"
#include "PlugInFiles.h"

IMPLEMENT_DYNAMIC(CMyComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CMyComboBox, CComboBox)
    ON_CONTROL_REFLECT(CBN_SETFOCUS, &CMyComboBox::OnSetFocus)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, &CMyComboBox::OnKillFocus)
END_MESSAGE_MAP()

CMyComboBox::CMyComboBox() = default;
CMyComboBox::~CMyComboBox() = default;

BOOL CMyComboBox::IsBound() const { return !m_csIniPath.IsEmpty() && !m_csSection.IsEmpty() && !m_csKey.IsEmpty(); }

void CMyComboBox::InitFromIni(CString iniPath, CString section, CString key) {
    m_csIniPath = iniPath;
    m_csSection = section;
    m_csKey = key;
    if (!CDiskObject().FileExists(m_csIniPath)) {
        CreateEmptyFileIfMissing(m_csIniPath);
        return;  // the combo keeps its present entries
    }
    CStringArray items;
    CIni(m_csIniPath).ReadList(m_csSection, m_csKey, &items, L";");
    ResetContent();
    for (INT_PTR i = 0; i < items.GetSize(); ++i) AddString(items[i]);
}

void CMyComboBox::OnSetFocus() {
    if (!IsBound()) return;
    // Another combo or program may have written the list meanwhile.
    CString text;
    GetWindowText(text);
    InitFromIni(m_csIniPath, m_csSection, m_csKey);
    SetWindowText(text);
}

void CMyComboBox::OnKillFocus() {
    if (!IsBound()) return;
    // Trimmed as the list is read back, so the same text is never appended
    // twice; a text that would come back as several items is not appended.
    CString text;
    GetWindowText(text);
    CIni::TrimInPlace(text);
    if (text.IsEmpty() || text.Find(L';') >= 0) return;
    CIni ini(m_csIniPath);
    CStringArray items;
    ini.ReadList(m_csSection, m_csKey, &items, L";");
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i].CompareNoCase(text) == 0) return;
    CString value = ini.ReadValue(m_csSection, m_csKey, L"");
    ini.WriteValue(m_csSection, m_csKey, value.IsEmpty() ? text : value + L";" + text);
}
