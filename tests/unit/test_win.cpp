// Windows services: paths over Linux, module file names and message boxes.
#include <filesystem>
#include <fstream>

#include "TestRun.h"
#include "afx/afx.h"

namespace {

class WinTest : public RunTest {};

TEST_F(WinTest, PathsMapDrivesAndResolveCaseAsWindowsDoes) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qevpath-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Sub");
    std::ofstream(dir / "Sub" / "Config.ini") << "x";
    sim::Settings().drives[L'F'] = {dir.string(), false, L""};

    std::string linux;
    ASSERT_TRUE(win::ToLinuxPath(L"F:\\sub\\CONFIG.INI", linux));
    EXPECT_EQ(linux, (dir / "Sub" / "Config.ini").string());
    ASSERT_TRUE(win::ToLinuxPath(L"Z:\\tmp\\..\\etc", linux));
    EXPECT_EQ(linux, "/etc");
    EXPECT_FALSE(win::ToLinuxPath(L"Q:\\x", linux));  // unmapped letter
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(win::ToLinuxPath(L"F:\\a|b", linux));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(win::ToWindowsPath((dir / "Sub").string()), L"F:\\Sub");
    EXPECT_EQ(win::ToWindowsPath("/opt/q/UdqevCad.arx"), L"Z:\\opt\\q\\UdqevCad.arx");
    std::filesystem::remove_all(dir);
}

TEST_F(WinTest, ModuleFileNameFitsOrIsCut) {
    HMODULE m = win::RegisterModule(L"Z:\\opt\\q\\UdqevCad.arx");
    wchar_t buf[64];
    EXPECT_EQ(GetModuleFileNameW(m, buf, 64), 21u);
    EXPECT_STREQ(buf, L"Z:\\opt\\q\\UdqevCad.arx");
    wchar_t small[5];
    EXPECT_EQ(GetModuleFileNameW(m, small, 5), 5u);
    EXPECT_STREQ(small, L"Z:\\o");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetModuleHandleW(L"udqevcad.ARX"), m);
}

TEST_F(WinTest, MessageBoxesTakeTheirAnswersFromTheScript) {
    Script(L"msgbox yes");
    Script(L"msgbox ok");
    EXPECT_EQ(MessageBoxW(nullptr, L"继续?", L"提示", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"完成", L"提示", MB_OK), IDOK);
    ASSERT_EQ(win::MessageBoxes().size(), 2u);
    EXPECT_EQ(win::MessageBoxes()[0].text, L"继续?");
    EXPECT_NE(Transcript().find("[message box: 提示] 继续? -> yes"), std::string::npos);

    // No answer: a misuse, and a Yes/No box without Cancel gives its default.
    sim::ExpectMisuse("unscripted-prompt");
    sim::ExpectMisuse("unexpected-message-box");
    EXPECT_EQ(MessageBoxW(nullptr, L"?", L"c", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // An answer the box does not offer.
    Script(L"msgbox yes");
    sim::ExpectMisuse("answer-not-offered");
    EXPECT_EQ(MessageBoxW(nullptr, L"!", L"c", MB_OK), IDOK);
}

TEST_F(WinTest, CurrentDirectoryNeedsAnExistingFolder) {
    EXPECT_TRUE(SetCurrentDirectoryW(L"Z:\\tmp"));
    wchar_t buf[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, buf);
    EXPECT_STREQ(buf, L"Z:\\tmp");
    EXPECT_FALSE(SetCurrentDirectoryW(L""));
    EXPECT_FALSE(SetCurrentDirectoryW(L"Z:\\no\\such\\folder"));
    GetCurrentDirectoryW(MAX_PATH, buf);
    EXPECT_STREQ(buf, L"Z:\\tmp");
}

TEST_F(WinTest, CodePageConversions) {
    std::string gbk = win::ToCodePage(L"图框", 936);
    EXPECT_EQ(gbk, "\xCD\xBC\xBF\xF2");
    EXPECT_EQ(win::FromCodePage(gbk, 936), L"图框");
    EXPECT_EQ(win::FromUtf8("a\xFF"), std::wstring(L"a\xFFFD"));
    EXPECT_EQ(CString("\xCD\xBC"), L"图");
}

}  // namespace
