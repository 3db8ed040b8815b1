/*
 * A dialog for editing lists of values kept in one section of Config.ini. In that section,
 * INIENKEY names the keys and INICNKEY their display names, matched by position. The combo picks a
 * category, and the list box is loaded from that category's key. Add and Delete change only the
 * list box. Save joins the box's items with ";" and writes them back under the selected key.
 * m_csSection must be set before the dialog opens.
 */
#include "DiaCustIni.h"

#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"

IMPLEMENT_DYNAMIC(CDiaCustIni, CPlugInDialog)

BEGIN_MESSAGE_MAP(CDiaCustIni, CPlugInDialog)
    ON_CBN_SELCHANGE(CDiaCustIni::IDC_CATEGORY, &CDiaCustIni::OnCategoryChanged)
    ON_BN_CLICKED(CDiaCustIni::IDC_DELETE, &CDiaCustIni::OnDeleteValue)
    ON_BN_CLICKED(CDiaCustIni::IDC_SAVE, &CDiaCustIni::OnSaveValues)
    ON_BN_CLICKED(CDiaCustIni::IDC_ADD, &CDiaCustIni::OnAddValue)
END_MESSAGE_MAP()

CDiaCustIni::CDiaCustIni(CWnd* pParent, HINSTANCE hInstance) : CPlugInDialog(IDD, pParent, hInstance) {}

CDiaCustIni::~CDiaCustIni() = default;

void CDiaCustIni::DoDataExchange(CDataExchange* pDX) {
    CPlugInDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CATEGORY, m_comboCategory);
    DDX_Control(pDX, IDC_VALUES, m_listValues);
}

// Enter runs the Add handler, so a typed value is added without pressing the button.
bool CDiaCustIni::OnEnterKey(const MSG*) {
    OnAddValue();
    return true;
}

BOOL CDiaCustIni::OnInitDialog() {
    CPlugInDialog::OnInitDialog();
    // With no section, nothing is loaded. The key array stays empty, so the category and save
    // handlers return at their index check.
    if (m_csSection.IsEmpty()) return FALSE;
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csKeyNamesKey = L"INIENKEY";
    m_csDisplayNamesKey = L"INICNKEY";
    CIni ini(m_csIniPath);
    ini.ReadList(m_csSection, m_csKeyNamesKey, &m_csaListKeys, L";");
    ini.ReadList(m_csSection, m_csDisplayNamesKey, &m_csaDisplayNames, L";");
    // The two lists are matched by position: only as many categories as the shorter one names.
    INT_PTR count = m_csaListKeys.GetSize() < m_csaDisplayNames.GetSize() ? m_csaListKeys.GetSize()
                                                                           : m_csaDisplayNames.GetSize();
    // Both arrays are cut to the shorter length, so combo index i always has a key at
    // m_csaListKeys[i].
    m_csaListKeys.SetSize(count);
    m_csaDisplayNames.SetSize(count);
    for (INT_PTR i = 0; i < count; ++i) m_comboCategory.AddString(m_csaDisplayNames[i]);
    if (count > 0) {
        m_comboCategory.SetCurSel(0);
        OnCategoryChanged();
    }
    return TRUE;
}

void CDiaCustIni::OnCategoryChanged() {
    int index = m_comboCategory.GetCurSel();
    // The combo is matched to the key array by index, so an out-of-range selection does nothing.
    if (index == CB_ERR || index >= m_csaListKeys.GetSize()) return;
    CString name;
    m_comboCategory.GetLBText(index, name);
    if (name.IsEmpty()) return;
    // Unsaved additions or deletions for the previous category are discarded here.
    m_listValues.ResetContent();
    FillListBoxFromIni(&m_listValues, m_csIniPath, m_csSection, m_csaListKeys[index]);
}

void CDiaCustIni::OnAddValue() {
    CString value;
    GetDlgItemText(IDC_NEW_VALUE, value);
    if (value.IsEmpty()) {
        AfxMessageBox(L"添加属性值不能为空!");
        return;
    }
    // Duplicates are allowed, and nothing reaches the file until Save.
    m_listValues.AddString(value);
}

void CDiaCustIni::OnDeleteValue() {
    int selected = m_listValues.GetCurSel();
    if (selected == LB_ERR) return;
    m_listValues.DeleteString(static_cast<UINT>(selected));
    m_listValues.SetCurSel(selected - 1);  // after the first entry: none
}

void CDiaCustIni::OnSaveValues() {
    int index = m_comboCategory.GetCurSel();
    if (index == CB_ERR || index >= m_csaListKeys.GetSize()) return;
    CString joined;
    for (int i = 0; i < m_listValues.GetCount(); ++i) {
        CString value;
        m_listValues.GetText(i, value);
        // Items "A" and "B" give "A;B". An empty list writes an empty value under the key.
        if (i > 0) joined += L";";
        joined += value;
    }
    // A new CIni is made for this write, and it writes only the selected category's key.
    CIni(m_csIniPath).WriteValue(m_csSection, m_csaListKeys[index], joined);
}
