/*
 * Implements the database settings dialog. OnInitDialog fixes the ini path, section and four key
 * names, then fills the boxes. OnConfirm writes the boxes back under the same keys and tests the
 * connection only after every write has succeeded. Enter and Escape go to the same handlers as OK
 * and Cancel, and Cancel writes nothing.
 */
#include "DiaDatasource.h"

#include "DbAccess.h"
#include "Ini.h"
#include "PlugInFiles.h"

IMPLEMENT_DYNAMIC(CDiaDatasource, CPlugInDialog)

BEGIN_MESSAGE_MAP(CDiaDatasource, CPlugInDialog)
    ON_BN_CLICKED(IDOK, &CDiaDatasource::OnConfirm)
    ON_BN_CLICKED(IDCANCEL, &CDiaDatasource::OnCloseButton)
END_MESSAGE_MAP()

CDiaDatasource::CDiaDatasource(CWnd* pParent, HINSTANCE hInstance) : CPlugInDialog(IDD, pParent, hInstance) {}

CDiaDatasource::~CDiaDatasource() = default;

void CDiaDatasource::DoDataExchange(CDataExchange* pDX) { CPlugInDialog::DoDataExchange(pDX); }

bool CDiaDatasource::OnEnterKey(const MSG*) {
    OnConfirm();
    return true;
}

bool CDiaDatasource::OnEscapeKey() {
    OnCloseButton();
    return true;
}

BOOL CDiaDatasource::OnInitDialog() {
    CPlugInDialog::OnInitDialog();
    m_csIniPath = PlugInFilePath(g_szDataSourceIni);
    m_csSection = g_szDataSourceSection;
    // The key names are set here, not in the constructor, so OnConfirm depends on OnInitDialog
    // having run first.
    m_csServerKey = L"SERVER";
    m_csDatabaseKey = L"DATASERVER";
    m_csLoginKey = L"USER";
    m_csPasswordKey = L"PASSWORD";

    // Read as the connection string reads them.
    CString server = ReadProfileString(m_csIniPath, m_csSection, m_csServerKey);
    CString database = ReadProfileString(m_csIniPath, m_csSection, m_csDatabaseKey);
    CString login = ReadProfileString(m_csIniPath, m_csSection, m_csLoginKey);
    CString password = ReadProfileString(m_csIniPath, m_csSection, m_csPasswordKey);
    // An empty stored value leaves the box as the dialog template has it.
    if (!server.IsEmpty()) SetDlgItemText(IDC_SERVER, server);
    if (!database.IsEmpty()) SetDlgItemText(IDC_DATABASE, database);
    // Login and password are shown after DecodeStoredText, and OnConfirm writes them back through
    // WriteStoredText rather than WriteValue.
    if (!login.IsEmpty()) SetDlgItemText(IDC_LOGIN, DecodeStoredText(login));
    if (!password.IsEmpty()) SetDlgItemText(IDC_PASSWORD, DecodeStoredText(password));
    return TRUE;
}

void CDiaDatasource::OnConfirm() {
    CString server, database, login, password;
    GetDlgItemText(IDC_SERVER, server);
    GetDlgItemText(IDC_DATABASE, database);
    GetDlgItemText(IDC_LOGIN, login);
    GetDlgItemText(IDC_PASSWORD, password);
    if (server.IsEmpty() || database.IsEmpty() || login.IsEmpty() || password.IsEmpty()) {
        AfxMessageBox(L"数据库内容不能为空!");
        return;
    }
    CIni ini(m_csIniPath);
    BOOL written = ini.WriteValue(m_csSection, m_csServerKey, server);
    // Each write sits on the left of the &&, so it runs even after an earlier failure: all four
    // keys are always attempted, and written is FALSE if any one failed.
    written = ini.WriteValue(m_csSection, m_csDatabaseKey, database) && written;
    written = WriteStoredText(m_csIniPath, m_csSection, m_csLoginKey, login) && written;
    written = WriteStoredText(m_csIniPath, m_csSection, m_csPasswordKey, password) && written;
    // A test of settings that were not stored would test the old ones.
    if (!written) {
        AfxMessageBox(L"数据库配置保存失败!");
        return;
    }
    // If the test fails, the dialog stays open and the new values are already in the file.
    if (TestConnection()) EndDialog(IDOK);
}

void CDiaDatasource::OnCloseButton() { EndDialog(IDCANCEL); }
