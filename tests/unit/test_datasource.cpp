// The database settings dialog: what it shows, storing and testing the
// settings, refusing empty fields, a settings file that cannot be written,
// and closing without storing. The password never reaches the transcript.
#include <sys/stat.h>

#include "DbFixture.h"
#include "DiaDatasource.h"
#include "PlugInFiles.h"
#include "TestRun.h"

namespace {

// Notes what the four edits show when the dialog opens.
class ObservedDatasource : public CDiaDatasource {
public:
    std::vector<std::wstring> shown;

protected:
    BOOL OnInitDialog() override {
        BOOL result = CDiaDatasource::OnInitDialog();
        for (int id : {IDC_SERVER, IDC_DATABASE, IDC_LOGIN, IDC_PASSWORD}) {
            CString text;
            GetDlgItemText(id, text);
            shown.push_back(text.Str());
        }
        return result;
    }
};

class DatasourceTest : public PluginTest {
protected:
    void TearDown() override {
        EXPECT_EQ(Transcript().find(ShopDb::kPassword), std::string::npos);
        EXPECT_EQ(Transcript().find("wrong-pass"), std::string::npos);
        PluginTest::TearDown();
    }
    INT_PTR Run(std::vector<std::wstring>* shown = nullptr) {
        CAcModuleResourceOverride resources;
        ObservedDatasource dlg;
        INT_PTR result = dlg.DoModal();
        if (shown) *shown = dlg.shown;
        return result;
    }
    // The user replaces the text of one field.
    void Enter(int id, const std::wstring& text) {
        Script(L"click 数据库连接 " + std::to_wstring(id));
        Script(L"settext 数据库连接 " + std::to_wstring(id) + L" \"" + text + L"\"");
    }
    CString Ini() const { return GetModuleDir() + g_szDataSourceIni; }
    std::vector<std::wstring> Boxes() const {
        std::vector<std::wstring> out;
        for (const auto& b : win::MessageBoxes()) out.push_back(b.text);
        return out;
    }
    ShopDb m_db;
};

TEST_F(DatasourceTest, ANewWorkstationIsPointedAtTheDatabase) {
    ::remove((PluginFolder().Linux() + "/DataSource.ini").c_str());
    Enter(118, L"ShopServer");
    Enter(119, L"QevShop");
    Enter(120, L"cad");
    Enter(121, L"qev-shop-2024");
    Script(L"key 数据库连接 121 enter");
    Script(L"msgbox ok");
    std::vector<std::wstring> shown;
    EXPECT_EQ(Run(&shown), IDOK);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"", L"", L"", L""}));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"数据库连接成功!"});
    // Stored: server and database in plain text, login and password in
    // their stored form, which reads back as typed.
    EXPECT_EQ(ReadProfileString(Ini(), g_szDataSourceSection, L"SERVER").Str(), L"ShopServer");
    EXPECT_EQ(ReadProfileString(Ini(), g_szDataSourceSection, L"DATASERVER").Str(), L"QevShop");
    EXPECT_EQ(PluginFolder().ReadBytes("DataSource.ini").find("qev-shop-2024"), std::string::npos);
    EXPECT_EQ(ReadStoredText(Ini(), g_szDataSourceSection, L"USER").Str(), L"cad");
    EXPECT_EQ(ReadStoredText(Ini(), g_szDataSourceSection, L"PASSWORD").Str(), L"qev-shop-2024");

    // The next opening shows them, login and password in plain text.
    Script(L"close 数据库连接");
    EXPECT_EQ(Run(&shown), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"ShopServer", L"QevShop", L"cad", L"qev-shop-2024"}));
}

TEST_F(DatasourceTest, AWrongPasswordIsStoredButTheDialogStaysOpen) {
    Enter(121, L"wrong-pass");
    Script(L"click 数据库连接 确定");
    Script(L"msgbox ok");
    Script(L"key 数据库连接 - escape");
    EXPECT_EQ(Run(), IDCANCEL);
    // The test says why: the login, not the server or the database.
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"数据库信息配置错误!数据库登录失败,请检查用户名和密码!"});
    EXPECT_EQ(ReadStoredText(Ini(), g_szDataSourceSection, L"PASSWORD").Str(), L"wrong-pass");
}

TEST_F(DatasourceTest, EmptyFieldsAndClosingStoreNothing) {
    const std::string before = PluginFolder().ReadBytes("DataSource.ini");
    Enter(119, L"");
    Enter(118, L"   ");  // blanks count as filled
    Script(L"key 数据库连接 118 enter");
    Script(L"msgbox ok");
    Script(L"click 数据库连接 关闭");
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"数据库内容不能为空!"});
    EXPECT_EQ(PluginFolder().ReadBytes("DataSource.ini"), before);
}

TEST_F(DatasourceTest, ASettingsFileThatCannotBeWrittenIsNotTested) {
    const std::string path = PluginFolder().Linux() + "/DataSource.ini";
    const std::string before = PluginFolder().ReadBytes("DataSource.ini");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Enter(120, L"other");
    Script(L"click 数据库连接 1");
    Script(L"msgbox ok");
    Script(L"close 数据库连接");  // still open
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"数据库配置保存失败!"});
    EXPECT_EQ(PluginFolder().ReadBytes("DataSource.ini"), before);
    chmod(path.c_str(), 0644);
}

TEST_F(DatasourceTest, TheCommandRunsTheDialog) {
    Script(L"click 数据库连接 确定");
    Script(L"msgbox ok");
    Command(L"qev_DataSource");
    EXPECT_NE(Transcript().find("数据库设置功能!"), std::string::npos);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"数据库连接成功!"});
    EXPECT_EQ(afx::LiveWindowCount(), 2u);  // the dialog is gone
}

}  // namespace
