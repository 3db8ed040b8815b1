// Windows services: paths over Linux, module file names, message boxes and the wall clock.
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "TestRun.h"
#include "afx/afx.h"

namespace {

class WinTest : public RunTest {};

TEST_F(WinTest, PathsMapDrivesAndResolveCaseAsWindowsDoes) {
    TempFolder folder(L'F');
    std::filesystem::path dir = folder.Linux();
    std::filesystem::create_directories(dir / "Sub");
    std::ofstream(dir / "Sub" / "Config.ini") << "x";

    std::string linux;
    // Each component is matched without regard to case, so "sub\\CONFIG.INI" finds the file
    // created as Sub/Config.ini, and the result keeps the spelling found on disk.
    ASSERT_TRUE(win::ToLinuxPath(L"F:\\sub\\CONFIG.INI", linux));
    EXPECT_EQ(linux, (dir / "Sub" / "Config.ini").string());
    // Z: maps to the host root and ".." is folded away: Z:\tmp\..\etc gives /etc.
    ASSERT_TRUE(win::ToLinuxPath(L"Z:\\tmp\\..\\etc", linux));
    EXPECT_EQ(linux, "/etc");
    EXPECT_FALSE(win::ToLinuxPath(L"Q:\\x", linux));  // unmapped letter
    // Failure is reported through the thread's last error: an unmapped drive letter gives
    // ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // A '|' is not allowed in a Windows name, so the path is refused with ERROR_INVALID_NAME even
    // though F: is mapped.
    EXPECT_FALSE(win::ToLinuxPath(L"F:\\a|b", linux));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    // The reverse mapping picks the drive whose folder holds the path; a path under no drive
    // folder falls back to Z: with its slashes turned to backslashes.
    EXPECT_EQ(win::ToWindowsPath((dir / "Sub").string()), L"F:\\Sub");
    EXPECT_EQ(win::ToWindowsPath("/opt/q/UdqevCad.arx"), L"Z:\\opt\\q\\UdqevCad.arx");
}

TEST_F(WinTest, ModuleFileNameFitsOrIsCut) {
    TestModule m(L"Z:\\opt\\q\\UdqevCad.arx");
    wchar_t buf[64];
    // When the name fits, the result is its length without the terminator: "Z:\opt\q\UdqevCad.arx"
    // has 21 characters.
    EXPECT_EQ(GetModuleFileNameW(m, buf, 64), 21u);
    EXPECT_STREQ(buf, L"Z:\\opt\\q\\UdqevCad.arx");
    wchar_t small[5];
    // When it does not fit, the call returns the buffer size (5), stores the first 4 characters
    // plus a terminator and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(m, small, 5), 5u);
    EXPECT_STREQ(small, L"Z:\\o");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The handle is found from the bare file name, with case ignored.
    EXPECT_EQ(GetModuleHandleW(L"udqevcad.ARX"), static_cast<HMODULE>(m));
}

TEST_F(WinTest, MessageBoxesTakeTheirAnswersFromTheScript) {
    // Scripted answers are consumed in order: the first box takes "yes", the second "ok".
    Script(L"msgbox yes");
    Script(L"msgbox ok");
    EXPECT_EQ(MessageBoxW(nullptr, L"继续?", L"提示", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"完成", L"提示", MB_OK), IDOK);
    // MessageBoxes() keeps each box that returned, in order, and the transcript logs title, text
    // and answer.
    ASSERT_EQ(win::MessageBoxes().size(), 2u);
    EXPECT_EQ(win::MessageBoxes()[0].text, L"继续?");
    EXPECT_NE(Transcript().find("[message box: 提示] 继续? -> yes"), std::string::npos);

    // No answer: a misuse, and a Yes/No box without Cancel gives its default.
    sim::ExpectMisuse("unscripted-prompt");
    sim::ExpectMisuse("unexpected-message-box");
    // With no answer, MB_DEFBUTTON2 makes No the default of a Yes/No box, so the box returns IDNO
    // after both misuses are recorded.
    EXPECT_EQ(MessageBoxW(nullptr, L"?", L"c", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // An answer the box does not offer.
    Script(L"msgbox yes");
    sim::ExpectMisuse("answer-not-offered");
    // An MB_OK box has no Yes button, so the scripted "yes" is reported as not offered and the box
    // returns IDOK, its only button.
    EXPECT_EQ(MessageBoxW(nullptr, L"!", L"c", MB_OK), IDOK);
}

// A program run for a user ends at a box left unanswered, or answered with a
// button it lacks, before the program sees any answer (qevhost's ending
// exits the process; here it throws, so the test sees where).
TEST_F(WinTest, AProgramRunEndsAtABoxWithoutAnAnswer) {
    struct Ended {};
    // The end of the run is replaced by a throw of a local type, so each EXPECT_THROW shows the
    // exact call at which the run ends.
    sim::Settings().endAtMisuse = [] { throw Ended{}; };
    sim::ExpectMisuse("unscripted-prompt");
    sim::ExpectMisuse("unexpected-message-box");
    EXPECT_THROW(MessageBoxW(nullptr, L"是否要删除?", L"提示", MB_YESNO), Ended);
    // The unanswered box is still logged, with "(no answer)" in place of an answer.
    EXPECT_NE(Transcript().find("[message box: 提示] 是否要删除? -> (no answer)"), std::string::npos);
    Script(L"msgbox cancel");
    sim::ExpectMisuse("answer-not-offered");
    EXPECT_THROW(MessageBoxW(nullptr, L"是否要删除?", L"提示", MB_YESNO), Ended);
    // Both boxes ended the run before returning, so neither was recorded as answered.
    EXPECT_TRUE(win::MessageBoxes().empty());  // no box returned an answer
    // The hook is cleared so that later misuses in this process do not throw.
    sim::Settings().endAtMisuse = nullptr;
}

// Any Misuse ends such a run where it is recorded; a hold puts the end off
// to its release, and a release with no Misuse meanwhile ends nothing.
TEST_F(WinTest, AProgramRunEndsAtTheFirstMisuse) {
    struct Ended {};
    sim::Settings().endAtMisuse = [] { throw Ended{}; };
    sim::ExpectMisuse("input-refused");
    // Without a hold, the misuse ends the run inside the Misuse call itself.
    EXPECT_THROW(sim::Misuse("afx", "input-refused", "no such entry"), Ended);
    sim::HoldEndAtMisuse();
    // A hold released with no misuse in between ends nothing.
    EXPECT_NO_THROW(sim::ReleaseEndAtMisuse());
    sim::HoldEndAtMisuse();
    sim::ExpectMisuse("unscripted-prompt");
    EXPECT_NO_THROW(sim::Misuse("win", "unscripted-prompt", "a menu without an answer"));
    // The misuse recorded under the hold did not throw; the end it put off comes at the release.
    EXPECT_THROW(sim::ReleaseEndAtMisuse(), Ended);
    sim::Settings().endAtMisuse = nullptr;
}

TEST_F(WinTest, CurrentDirectoryNeedsAnExistingFolder) {
    // Z:\tmp maps to the host's /tmp, which exists, so the change is accepted.
    EXPECT_TRUE(SetCurrentDirectoryW(L"Z:\\tmp"));
    wchar_t buf[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, buf);
    EXPECT_STREQ(buf, L"Z:\\tmp");
    // An empty name and a missing folder are both refused.
    EXPECT_FALSE(SetCurrentDirectoryW(L""));
    EXPECT_FALSE(SetCurrentDirectoryW(L"Z:\\no\\such\\folder"));
    GetCurrentDirectoryW(MAX_PATH, buf);
    // The refused calls left the directory as it was.
    EXPECT_STREQ(buf, L"Z:\\tmp");
}

TEST_F(WinTest, CodePageConversions) {
    std::string gbk = win::ToCodePage(L"图框", 936);
    EXPECT_EQ(gbk, "\xCD\xBC\xBF\xF2");
    // Converting through code page 936 and back gives the original text.
    EXPECT_EQ(win::FromCodePage(gbk, 936), L"图框");
    // A byte that is not valid UTF-8 becomes the replacement character U+FFFD instead of failing
    // the whole conversion.
    EXPECT_EQ(win::FromUtf8("a\xFF"), std::wstring(L"a\xFFFD"));
    // A narrow CString is read in the same code page: the first two bytes of the encoded pair give
    // back the first character.
    EXPECT_EQ(CString("\xCD\xBC"), L"图");
}

TEST_F(WinTest, SharesComeInBatchesWithTheResumeHandle) {
    sim::Settings().shares = {{L"A", 0, L"C:\\a"}, {L"B", 0, L"C:\\b"}, {L"C$", 0x80000000, L"C:\\"}};
    // With pages of two, the three shares take two calls: the first reads two and returns
    // ERROR_MORE_DATA, the second reads one and returns NERR_Success.
    sim::Settings().sharePageSize = 2;
    std::vector<std::wstring> names;
    // The resume handle starts at zero and is carried between calls, so each call continues where
    // the last stopped.
    DWORD resume = 0;
    NET_API_STATUS status;
    do {
        BYTE* buffer = nullptr;
        DWORD read = 0, total = 0;
        status = NetShareEnum(nullptr, 502, &buffer, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        // total counts every share on each call, not only the ones in the current batch.
        EXPECT_EQ(total, 3u);
        auto* shares = reinterpret_cast<SHARE_INFO_502*>(buffer);
        for (DWORD i = 0; i < read; ++i) names.push_back(std::wstring(shares[i].shi502_netname) + L"=" + shares[i].shi502_path);
        // Each batch is freed before the next call, so the loop leaves no buffer behind.
        NetApiBufferFree(buffer);
    } while (status == ERROR_MORE_DATA);
    EXPECT_EQ(status, static_cast<DWORD>(NERR_Success));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A=C:\\a", L"B=C:\\b", L"C$=C:\\"}));

    BYTE* leaked = nullptr;
    DWORD read, total;
    NetShareEnum(nullptr, 502, &leaked, MAX_PREFERRED_LENGTH, &read, &total, nullptr);
    // This buffer is never given to NetApiBufferFree, so the leak misuse is expected.
    sim::ExpectMisuse("netbuffer-leak");
}

TEST_F(WinTest, NetworkNamesDrivesAndComputerName) {
    TempFolder net(L'N');
    // Drive N is a remote drive whose universal name is \\srv\pub, backed by the temporary folder.
    sim::Settings().drives[L'N'] = {net.Linux(), true, L"\\\\srv\\pub"};
    EXPECT_EQ(GetDriveTypeW(L"N:"), static_cast<UINT>(DRIVE_REMOTE));
    EXPECT_EQ(GetDriveTypeW(L"C:\\"), static_cast<UINT>(DRIVE_FIXED));
    // An unmapped letter has no root directory.
    EXPECT_EQ(GetDriveTypeW(L"Q:"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));

    alignas(REMOTE_NAME_INFOW) BYTE buffer[512];
    DWORD size = sizeof(REMOTE_NAME_INFOW);
    // A buffer that only holds the struct is too small for the name; the call returns
    // ERROR_MORE_DATA and raises size to what is needed.
    EXPECT_EQ(WNetGetUniversalNameW(L"N:\\d\\f.txt", REMOTE_NAME_INFO_LEVEL, buffer, &size), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_GT(size, sizeof(REMOTE_NAME_INFOW));
    // The second call passes the size the first call set, so it fits and succeeds.
    ASSERT_EQ(WNetGetUniversalNameW(L"N:\\d\\f.txt", REMOTE_NAME_INFO_LEVEL, buffer, &size), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_STREQ(reinterpret_cast<REMOTE_NAME_INFOW*>(buffer)->lpUniversalName, L"\\\\srv\\pub\\d\\f.txt");
    size = sizeof buffer;
    // A local drive has no universal name: ERROR_NOT_CONNECTED.
    EXPECT_EQ(WNetGetUniversalNameW(L"C:\\x", REMOTE_NAME_INFO_LEVEL, buffer, &size), static_cast<DWORD>(ERROR_NOT_CONNECTED));

    // UNC names reach files through the shares and the mapped drives.
    net.WriteBytes("f.txt", "x");
    sim::Settings().shares = {{L"NET", 0, L"N:\\"}};
    // A UNC name under \\srv\pub is reached through the mapped drive N.
    EXPECT_EQ(_waccess(L"\\\\srv\\pub\\f.txt", 0), 0);
    // A share name and the file name are matched with case ignored: "net" finds the share NET,
    // which points at N:\.
    EXPECT_EQ(_waccess(L"\\\\pc\\net\\F.TXT", 0), 0);
    // An unknown share gives -1 from _waccess.
    EXPECT_EQ(_waccess(L"\\\\pc\\none\\f.txt", 0), -1);

    wchar_t name[16];
    DWORD length = 2;
    // A length of 2 cannot hold "PC" plus its terminator, so the call fails and sets length to the
    // 3 characters needed.
    EXPECT_FALSE(GetComputerNameW(name, &length));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(length, 3u);
    // Retrying with the length the failed call set succeeds.
    EXPECT_TRUE(GetComputerNameW(name, &length));
    EXPECT_STREQ(name, L"PC");
}

TEST_F(WinTest, ShellItemListsMustBeFreed) {
    LPITEMIDLIST pidl = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_FAVORITES, &pidl), S_OK);
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(pidl, path));
    EXPECT_STREQ(path, L"C:\\Users\\user\\Favorites");
    // The item list is never freed, so the leak misuse is expected.
    sim::ExpectMisuse("pidl-leak");
}

// A program run for a user stamps today's date; a pinned run the date it is
// given, and only a date and time that exist pin it.
TEST_F(WinTest, TheWallClockIsTheMachinesUnlessPinned) {
    struct Case {
        const char* text;
        bool pins;
        const char* start;
    };
    const Case cases[] = {
        {"2024-03-05T09:07:02", true, "2024-03-05 09:07:02"},
        {"2024-02-29 23:59:59", true, "2024-02-29 23:59:59"},
        {"2023-02-29T10:00:00", false, ""},
        {"2024-13-01T10:00:00", false, ""},
        {"2024-03-05T24:00:00", false, ""},
        {"2024-03-05", false, ""},
        {"2024-03-05T09:07:02Z", false, ""},
        {"2024-03-05X09:07:02", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        sim::RunSettings settings;
        // A value no case can produce shows whether a refused text left the setting alone.
        settings.wallClockStart = "unchanged";
        // A 'T' or a space may separate date and time, and a pinned start is stored with a space;
        // a date without a time, a trailing zone letter, an unknown separator, an empty text, a
        // month 13, an hour 24 and 29 February outside a leap year are all refused.
        EXPECT_EQ(sim::PinWallClock(settings, c.text), c.pins) << c.text;
        EXPECT_EQ(settings.wallClockStart, c.pins ? c.start : "unchanged") << c.text;
    }

    sim::UseMachineClock(sim::Settings());
    time_t now = ::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    struct tm seen {};
    seen.tm_year = st.wYear - 1900, seen.tm_mon = st.wMonth - 1, seen.tm_mday = st.wDay;
    // tm_isdst = -1 lets mktime decide daylight saving, so the comparison holds in either season.
    seen.tm_hour = st.wHour, seen.tm_min = st.wMinute, seen.tm_sec = st.wSecond, seen.tm_isdst = -1;
    // Local time read through GetLocalTime must lie within a minute of the host's own clock.
    EXPECT_LE(std::abs(std::difftime(mktime(&seen), now)), 60.0);
    // The time zone setting is the host's offset in minutes: UTC+8 gives 28800 / 60 = 480.
    EXPECT_EQ(sim::Settings().timeZoneMinutes, local.tm_gmtoff / 60);
}

}  // namespace
