// The custom value lists dialog, driven through the dialog verbs: its
// categories, adding, deleting and saving a value in a Config.ini that keeps
// the encoding it was written in.
#include "DiaCustIni.h"
#include "TestRun.h"

namespace {

// The section in GBK, as the original programs wrote it: three list keys
// but only two display names, 甲 and 乙.
const char kGbkConfig[] =
    "[CUST]\r\nINIENKEY=A;B;C\r\nINICNKEY=\xbc\xd7;\xd2\xd2\r\nA=x;\xb8\xd6\r\nB=z\r\nC=w\r\n";

class CountingCustIni : public CDiaCustIni {
public:
    int categories = -1;

protected:
    BOOL OnInitDialog() override {
        BOOL result = CDiaCustIni::OnInitDialog();
        categories = static_cast<int>(GetDlgItem(IDC_CATEGORY)->SendMessage(CB_GETCOUNT));
        initResult = result;
        return result;
    }

public:
    BOOL initResult = -1;
};

class CustIniTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        PluginFolder().WriteBytes("Config.ini", kGbkConfig);
    }
    // Runs the dialog for a section on the script queued so far.
    INT_PTR Run(const wchar_t* section, int* categories = nullptr, BOOL* initResult = nullptr) {
        CAcModuleResourceOverride resources;
        CountingCustIni dlg;
        dlg.m_csSection = section;
        INT_PTR result = dlg.DoModal();
        if (categories) *categories = dlg.categories;
        if (initResult) *initResult = dlg.initResult;
        return result;
    }
    std::string Config() const { return PluginFolder().ReadBytes("Config.ini"); }
};

TEST_F(CustIniTest, AddAndSaveAValueInTheFilesOwnEncoding) {
    Script(L"click 自定义数据 113");
    Script(L"type 自定义数据 113 \" 新 \"");
    Script(L"click 自定义数据 161");
    Script(L"key 自定义数据 - enter");  // Enter adds too, the same value again
    Script(L"click 自定义数据 109");
    Script(L"close 自定义数据");
    int categories = 0;
    EXPECT_EQ(Run(L"CUST", &categories), IDCANCEL);
    EXPECT_EQ(categories, 2);  // the shorter of the two lists
    // Saved with its blanks, in GBK; the other keys untouched.
    EXPECT_NE(Config().find("A=x;\xb8\xd6; \xd0\xc2 ; \xd0\xc2 \r\n"), std::string::npos) << Config();
    EXPECT_NE(Config().find("B=z\r\n"), std::string::npos);
    EXPECT_EQ(Config().find("\xe6\x96\xb0"), std::string::npos);  // no UTF-8
}

TEST_F(CustIniTest, DeleteTheOnlyValueAndSaveAnEmptyList) {
    Script(L"choose 自定义数据 153 #1");  // 乙: B
    Script(L"choose 自定义数据 154 z");
    Script(L"click 自定义数据 112");
    Script(L"click 自定义数据 112");  // nothing selected any more: nothing happens
    Script(L"click 自定义数据 109");
    Script(L"key 自定义数据 109 escape");
    EXPECT_EQ(Run(L"CUST"), IDCANCEL);
    EXPECT_NE(Config().find("B=\r\n"), std::string::npos) << Config();
    EXPECT_NE(Config().find("C=w\r\n"), std::string::npos);
}

TEST_F(CustIniTest, SwitchingCategoriesDropsUnsavedEditsAndEmptyValuesAreRefused) {
    Script(L"click 自定义数据 113");
    Script(L"key 自定义数据 113 enter");
    Script(L"msgbox ok");
    Script(L"type 自定义数据 113 q");
    Script(L"click 自定义数据 161");
    Script(L"choose 自定义数据 153 #1");
    Script(L"choose 自定义数据 153 #0");
    Script(L"click 自定义数据 109");
    Script(L"close 自定义数据");
    Run(L"CUST");
    ASSERT_FALSE(win::MessageBoxes().empty());
    EXPECT_EQ(win::MessageBoxes()[0].text, L"添加属性值不能为空!");
    EXPECT_NE(Config().find("A=x;\xb8\xd6\r\n"), std::string::npos) << Config();
}

TEST_F(CustIniTest, WithoutASectionOrItsKeysTheDialogIsEmpty) {
    const std::string before = Config();
    struct Case {
        const wchar_t* section;
        BOOL initResult;
    } cases[] = {{L"", FALSE}, {L"NOSUCH", TRUE}};
    for (const Case& c : cases) {
        Script(L"click 自定义数据 109");  // no category: nothing saved
        Script(L"close 自定义数据");
        int categories = -1;
        BOOL initResult = -1;
        Run(c.section, &categories, &initResult);
        EXPECT_EQ(categories, 0);
        EXPECT_EQ(initResult, c.initResult);
    }
    EXPECT_EQ(Config(), before);
}

}  // namespace
