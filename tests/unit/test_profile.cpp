// The private-profile functions: the reading rules, the truncation protocol,
// rewrites that touch only their own line, and files in GBK and UTF-16.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "TestRun.h"
#include "afx/afx.h"

namespace {

class ProfileTest : public RunTest {
protected:
    std::wstring Read(const wchar_t* section, const wchar_t* key, const wchar_t* def, const std::wstring& file) {
        wchar_t buf[256];
        DWORD n = GetPrivateProfileStringW(section, key, def, buf, 256, file.c_str());
        return std::wstring(buf, n);
    }
    TempFolder m_dir;
};

std::string Utf16(const std::wstring& text) {
    std::string out = "\xFF\xFE";
    for (wchar_t c : text) out += static_cast<char>(c & 0xFF), out += static_cast<char>((c >> 8) & 0xFF);
    return out;
}

TEST_F(ProfileTest, ReadsByThePlatformRules) {
    m_dir.WriteBytes("rules.ini",
                     "orphan=before any section\n"
                     "[Frame]\r\n"
                     "  Key1 =\t value one  \r\n"
                     "Quoted=\" padded \"\n"
                     "Single='x'\n"
                     "Mismatch=\"abc'\n"
                     "Empty=\n"
                     "NoEquals line\n"
                     "Dup=first\n"
                     "dup=second\n"
                     "[frame]\n"
                     "Key1=second section\n"
                     "[Ärger]\n"
                     "Größe=ja");
    std::wstring file = m_dir.Path(L"rules.ini");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* def;
        const wchar_t* expected;
    } cases[] = {
        {L"Frame", L"Key1", L"d", L"value one"},
        {L" FRAME ", L"kEY1 ", L"d", L"value one"},       // case and blanks around names
        {L"Frame", L"Quoted", L"d", L" padded "},        // one pair of quotes stripped, inner blanks kept
        {L"Frame", L"Single", L"d", L"x"},
        {L"Frame", L"Mismatch", L"d", L"\"abc'"},
        {L"Frame", L"Empty", L"d", L""},                 // present and empty: not the default
        {L"Frame", L"Missing", L"dflt \t ", L"dflt"},    // trailing blanks of the default go
        {L"Frame", L"Missing", nullptr, L""},
        {L"Frame", L"NoEquals line", L"d", L"d"},
        {L"Frame", L"Dup", L"d", L"first"},              // the first match wins
        {L"Nowhere", L"orphan", L"d", L"d"},
        {L"ärger", L"GRÖSSE", L"d", L"d"},               // simple folding: ß has no upper-case single letter
        {L"ÄRGER", L"größe", L"d", L"ja"},               // non-ASCII names fold too
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key, c.def, file), c.expected) << win::ToUtf8(c.section) << "/" << win::ToUtf8(c.key);

    EXPECT_EQ(Read(L"Frame", L"Key1", L"fallback", m_dir.Path(L"missing.ini")), L"fallback");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProfileTest, CutValuesAndListsReturnWhatTheGrowthLoopExpects) {
    m_dir.WriteBytes("cut.ini", "[S]\nv=abcdef\nw=1\n[T]\n[U]\n");
    std::wstring file = m_dir.Path(L"cut.ini");
    wchar_t buf[32];
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"v", nullptr, buf, 7, file.c_str()), 6u);
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"v", nullptr, buf, 4, file.c_str()), 3u);  // cut: size - 1
    EXPECT_STREQ(buf, L"abc");
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"v", nullptr, buf, 0, file.c_str()), 0u);

    EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 32, file.c_str()), 6u);
    EXPECT_EQ(std::wstring(buf, 7), std::wstring(L"S\0T\0U\0\0", 7));
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 5, file.c_str()), 3u);  // cut list: size - 2
    EXPECT_EQ(std::wstring(buf, 5), std::wstring(L"S\0T\0\0", 5));
    EXPECT_EQ(GetPrivateProfileStringW(L"s", nullptr, nullptr, buf, 32, file.c_str()), 4u);
    EXPECT_EQ(std::wstring(buf, 5), std::wstring(L"v\0w\0\0", 5));
    EXPECT_EQ(GetPrivateProfileSectionW(L"S", buf, 32, file.c_str()), 13u);
    EXPECT_EQ(std::wstring(buf, 14), std::wstring(L"v=abcdef\0w=1\0\0", 14));
}

TEST_F(ProfileTest, WritesTouchOnlyTheirLineAndAddWithCrLf) {
    m_dir.WriteBytes("w.ini", "no section line\n[A]\nx = 1\ny=2\n\n[B]\nz=3");
    std::wstring file = m_dir.Path(L"w.ini");
    struct Step {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
        const char* expected;
    } steps[] = {
        {L"a", L"X", L"10", "no section line\n[A]\nx=10\ny=2\n\n[B]\nz=3"},       // stored spelling kept
        {L"A", L"y", L"", "no section line\n[A]\nx=10\ny=\n\n[B]\nz=3"},
        {L"A", L"new", L"n", "no section line\n[A]\nx=10\ny=\nnew=n\r\n\n[B]\nz=3"},  // after the last key
        {L"C", L"k", L"v", "no section line\n[A]\nx=10\ny=\nnew=n\r\n\n[B]\nz=3\r\n[C]\r\nk=v\r\n"},
        {L"B", L"z", nullptr, "no section line\n[A]\nx=10\ny=\nnew=n\r\n\n[B]\n[C]\r\nk=v\r\n"},
        {L"b", nullptr, nullptr, "no section line\n[A]\nx=10\ny=\nnew=n\r\n\n[C]\r\nk=v\r\n"},
        {L"Gone", nullptr, nullptr, "no section line\n[A]\nx=10\ny=\nnew=n\r\n\n[C]\r\nk=v\r\n"},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(WritePrivateProfileStringW(s.section, s.key, s.value, file.c_str()));
        EXPECT_EQ(m_dir.ReadBytes("w.ini"), s.expected) << win::ToUtf8(s.section);
    }
    // No caching: a change made behind the functions' back is seen at once.
    m_dir.WriteBytes("w.ini", "[A]\nx=changed\n");
    EXPECT_EQ(Read(L"A", L"x", L"", file), L"changed");
}

TEST_F(ProfileTest, RefusedWritesLeaveTheFileAsItWas) {
    const std::string before = "[S]\r\nk=v\r\n";
    m_dir.WriteBytes("r.ini", before);
    std::wstring file = m_dir.Path(L"r.ini");
    struct Bad {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    } bads[] = {{L"S", L"k", L"a\r\n[X]"}, {L"S", L"k\n", L"v"}, {L"S]x", L"k", L"v"}, {L"S\r", L"k", L"v"}};
    for (const Bad& b : bads) {
        sim::ExpectMisuse("profile-bad-text");
        EXPECT_FALSE(WritePrivateProfileStringW(b.section, b.key, b.value, file.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(m_dir.ReadBytes("r.ini"), before);

    // A missing folder is not created; a missing file is, as UTF-8.
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"v", m_dir.Path(L"no\\such\\x.ini").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Linux() + "/no"));
    EXPECT_TRUE(WritePrivateProfileStringW(L"图框", L"材质", L"冷轧板", m_dir.Path(L"new.ini").c_str()));
    EXPECT_EQ(m_dir.ReadBytes("new.ini"), "[图框]\r\n材质=冷轧板\r\n");

    // The read-only attribute holds even for root; the file stays whole.
    chmod((m_dir.Linux() + "/r.ini").c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"w", file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(m_dir.ReadBytes("r.ini"), before);
    // Nothing of the temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Linux()), {}), 2);
}

TEST_F(ProfileTest, GbkFilesReadAndKeepTheirEncoding) {
    // Written by the original programs: GBK, CR LF, and one line holding a
    // byte sequence that is not GBK at all.
    std::string gbk = win::ToCodePage(L"[图框]\r\n材质=冷轧板\r\n备注=无\r\n", 936) + "bad=\x81\r\n" +
                      win::ToCodePage(L"表面=喷涂\r\n", 936);
    ASSERT_FALSE(win::IsValidUtf8(gbk));
    m_dir.WriteBytes("gbk.ini", gbk);
    std::wstring file = m_dir.Path(L"gbk.ini");
    EXPECT_EQ(Read(L"图框", L"材质", L"", file), L"冷轧板");

    EXPECT_TRUE(WritePrivateProfileStringW(L"图框", L"备注", L"镀锌", file.c_str()));
    EXPECT_EQ(m_dir.ReadBytes("gbk.ini"), win::ToCodePage(L"[图框]\r\n材质=冷轧板\r\n备注=镀锌\r\n", 936) +
                                              "bad=\x81\r\n" + win::ToCodePage(L"表面=喷涂\r\n", 936));

    // A character GBK cannot hold moves the whole file to UTF-8 rather than
    // storing '?'.
    EXPECT_TRUE(WritePrivateProfileStringW(L"图框", L"备注", L"한글", file.c_str()));
    EXPECT_EQ(m_dir.ReadBytes("gbk.ini"), "[图框]\r\n材质=冷轧板\r\n备注=한글\r\nbad=\xEF\xBF\xBD\r\n表面=喷涂\r\n");
    EXPECT_EQ(Read(L"图框", L"备注", L"", file), L"한글");
}

TEST_F(ProfileTest, Utf16AndUtf8BomFilesKeepTheirEncoding) {
    m_dir.WriteBytes("u16.ini", Utf16(L"[DIAPLOT]\r\nPrinter=打印机\r\nPageA3=A3\n"));
    std::wstring file = m_dir.Path(L"u16.ini");
    EXPECT_EQ(Read(L"diaplot", L"printer", L"", file), L"打印机");
    EXPECT_TRUE(WritePrivateProfileStringW(L"DIAPLOT", L"Printer", L"绘图仪", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(L"DIAPLOT", L"PageA4", L"A4", file.c_str()));
    EXPECT_EQ(m_dir.ReadBytes("u16.ini"), Utf16(L"[DIAPLOT]\r\nPrinter=绘图仪\r\nPageA3=A3\nPageA4=A4\r\n"));
    EXPECT_EQ(Read(L"DIAPLOT", L"PageA4", L"", file), L"A4");

    m_dir.WriteBytes("bom.ini", "\xEF\xBB\xBF[S]\nk=值\n");
    std::wstring bom = m_dir.Path(L"bom.ini");
    EXPECT_EQ(Read(L"S", L"k", L"", bom), L"值");
    EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"新值", bom.c_str()));
    EXPECT_EQ(m_dir.ReadBytes("bom.ini"), "\xEF\xBB\xBF[S]\nk=新值\n");
    EXPECT_GE(sim::CountDiag(sim::Severity::Advisory, "utf8-bom"), 1u);
}

TEST_F(ProfileTest, DamagedFilesKeepTheirEncodingAndTheirWrites) {
    // A UTF-16 file cut one byte short: the stray byte is dropped, existing
    // keys read right and later writes land aligned.
    m_dir.WriteBytes("odd16.ini", Utf16(L"[S]\r\nName=测试\r\n") + "\x41");
    std::wstring odd = m_dir.Path(L"odd16.ini");
    EXPECT_EQ(Read(L"S", L"Name", L"", odd), L"测试");
    EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"Added", L"值", odd.c_str()));
    EXPECT_EQ(m_dir.ReadBytes("odd16.ini"), Utf16(L"[S]\r\nName=测试\r\nAdded=值\r\n"));
    EXPECT_EQ(Read(L"S", L"Added", L"", odd), L"值");

    // One invalid byte in an otherwise UTF-8 file does not make it GBK; the
    // damaged line keeps its bytes through a rewrite of another line.
    m_dir.WriteBytes("u8.ini", "[S]\nName=测试\nNote=备注\nbad=\xFF\n");
    std::wstring u8 = m_dir.Path(L"u8.ini");
    EXPECT_EQ(Read(L"S", L"Name", L"", u8), L"测试");
    EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"Note", L"新", u8.c_str()));
    EXPECT_EQ(m_dir.ReadBytes("u8.ini"), "[S]\nName=测试\nNote=新\nbad=\xFF\n");

    // Many names: each listed once, in file order, without regard to case.
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "[Sec" + std::to_string(i) + "]\n[sec" + std::to_string(i) + "]\n";
    m_dir.WriteBytes("many.ini", many);
    std::vector<wchar_t> buf(64 * 1024);
    DWORD n = GetPrivateProfileSectionNamesW(buf.data(), static_cast<DWORD>(buf.size()), m_dir.Path(L"many.ini").c_str());
    std::vector<std::wstring> names;
    for (const wchar_t* p = buf.data(); p < buf.data() + n; p += std::wcslen(p) + 1) names.emplace_back(p);
    ASSERT_EQ(names.size(), 3000u);
    EXPECT_EQ(names[2999], L"Sec2999");
}

TEST_F(ProfileTest, AFileChangedBetweenReadsIsReadAfresh) {
    // Same size, same moment: only the bytes tell the two apart.
    std::wstring file = m_dir.Path(L"again.ini");
    for (const char* value : {"aaa", "bbb", "ccc"}) {
        m_dir.WriteBytes("again.ini", std::string("[S]\nk=") + value + "\n");
        EXPECT_EQ(Read(L"S", L"k", L"", file), win::FromUtf8(value));
    }
    EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"ddd", file.c_str()));
    EXPECT_EQ(Read(L"S", L"k", L"", file), L"ddd");
}

TEST_F(ProfileTest, ABurstOfReadsReadsTheFileOnceAndTheNextActionAfresh) {
    // Inside a dispatch of the host a file read is kept for the user's
    // action: a change behind the functions' back shows from the next
    // action or dispatch, a change made through the stand-in at once.
    std::wstring file = m_dir.Path(L"burst.ini");
    struct Case {
        const char* what;
        std::function<void()> change;
        const wchar_t* expected;
    } cases[] = {
        {"another program, within the action", [&] { m_dir.WriteBytes("burst.ini", "[S]\nk=longer\n"); }, L"aaa"},
        {"the user's next action", [&] {
             m_dir.WriteBytes("burst.ini", "[S]\nk=bbb\n");
             Script(L"command qev_Next");
             sim::Script::Get().Take();
         }, L"bbb"},
        {"the next dispatch", [&] {
             sim::EndDispatchChecks("test");
             m_dir.WriteBytes("burst.ini", "[S]\nk=ccc\n");
             sim::BeginDispatchChecks();
         }, L"ccc"},
        {"a write through the functions", [&] { WritePrivateProfileStringW(L"S", L"k", L"ddd", file.c_str()); }, L"ddd"},
        {"a file written whole", [&] {
             CFile f;
             ASSERT_TRUE(f.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
             f.Write("[S]\r\nk=eee\r\n", 12);
             f.Close();
         }, L"eee"},
        {"a file emptied", [&] { CDiskObject().CreateFile(file.c_str()); }, L"none"},
    };
    for (const Case& c : cases) {
        m_dir.WriteBytes("burst.ini", "[S]\nk=aaa\n");
        sim::BeginDispatchChecks();
        EXPECT_EQ(Read(L"S", L"k", L"none", file), L"aaa") << c.what;
        EXPECT_EQ(Read(L"S", L"x", L"none", file), L"none") << c.what;
        c.change();
        EXPECT_EQ(Read(L"S", L"k", L"none", file), c.expected) << c.what;
        sim::EndDispatchChecks("test");
    }
    // Outside a dispatch every read looks at the file.
    m_dir.WriteBytes("burst.ini", "[S]\nk=fff\n");
    EXPECT_EQ(Read(L"S", L"k", L"none", file), L"fff");
}

TEST_F(ProfileTest, SectionsAreReplacedWholeAndAnsiCallsUseTheCodePage) {
    m_dir.WriteBytes("sec.ini", "[A]\nx=1\nnote\ny=2\n\n[B]\nz=3\n");
    std::wstring file = m_dir.Path(L"sec.ini");
    EXPECT_TRUE(WritePrivateProfileSectionW(L"a", L"p=1\0q= \"2\" \0", file.c_str()));
    EXPECT_EQ(m_dir.ReadBytes("sec.ini"), "[A]\np=1\r\nq= \"2\" \r\n\n[B]\nz=3\n");
    EXPECT_TRUE(WritePrivateProfileSectionW(L"C", L"c=1\0", file.c_str()));
    EXPECT_EQ(m_dir.ReadBytes("sec.ini"), "[A]\np=1\r\nq= \"2\" \r\n\n[B]\nz=3\n[C]\r\nc=1\r\n");
    wchar_t buf[64];
    EXPECT_EQ(GetPrivateProfileSectionW(L"A", buf, 64, file.c_str()), 10u);
    EXPECT_EQ(std::wstring(buf, 11), std::wstring(L"p=1\0q=\"2\"\0\0", 11));  // quotes kept for copying

    // The A functions go through the ANSI code page (936).
    std::string section = win::ToCodePage(L"图框", 936), key = win::ToCodePage(L"材质", 936);
    std::string path = win::ToCodePage(file, 936);
    EXPECT_TRUE(WritePrivateProfileStringA(section.c_str(), key.c_str(), win::ToCodePage(L"铝板", 936).c_str(),
                                           path.c_str()));
    EXPECT_EQ(Read(L"图框", L"材质", L"", file), L"铝板");
    char narrow[16];
    EXPECT_EQ(GetPrivateProfileStringA(section.c_str(), key.c_str(), "", narrow, 16, path.c_str()), 4u);
    EXPECT_EQ(std::string(narrow), win::ToCodePage(L"铝板", 936));
}

TEST_F(ProfileTest, BareNamesResolveInTheWindowsFolder) {
    EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"v", L"bare.ini"));
    EXPECT_EQ(Read(L"S", L"k", L"", L"C:\\Windows\\bare.ini"), L"v");
    EXPECT_GE(sim::CountDiag(sim::Severity::Advisory, "name-without-folder"), 1u);
}

TEST_F(ProfileTest, DiskObjectCreatesFoldersAndEmptyFiles) {
    CDiskObject disk;
    m_dir.WriteBytes("full.ini", "[S]\nk=v\n");
    EXPECT_TRUE(disk.FileExists(m_dir.Path(L"FULL.INI").c_str()));  // names match without regard to case
    EXPECT_FALSE(disk.FileExists(m_dir.Path(L"").c_str()));         // a folder is no file
    EXPECT_FALSE(disk.FileExists(m_dir.Path(L"none.ini").c_str()));

    std::wstring deep = m_dir.Path(L"a\\b\\UserConf.ini");
    EXPECT_TRUE(disk.CreateFile(deep.c_str()));
    EXPECT_TRUE(disk.FileExists(deep.c_str()));
    EXPECT_EQ(std::filesystem::file_size(m_dir.Linux() + "/a/b/UserConf.ini"), 0u);
    EXPECT_TRUE(disk.CreateFile(m_dir.Path(L"full.ini").c_str()));  // truncates
    EXPECT_EQ(m_dir.ReadBytes("full.ini"), "");
}

TEST_F(ProfileTest, WallClockStartsAtTheRunStartInLocalTime) {
    SYSTEMTIME local{}, utc{};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    EXPECT_EQ(std::vector<int>({local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond}),
              std::vector<int>({2024, 3, 5, 9, 7, 2}));
    EXPECT_EQ(utc.wHour, 1);
    EXPECT_EQ(local.wDayOfWeek, 2);  // a Tuesday
    win::AdvanceClock(86400000ull + 1500);
    CTime now = CTime::GetCurrentTime();
    EXPECT_EQ(now.Format(L"%Y/%m/%d %H:%M:%S %y %j %a %%"), L"2024/03/06 09:07:03 24 066 Wed %");
    EXPECT_EQ(CTime(2024, 3, 6, 9, 7, 3), now);
    EXPECT_EQ(now.FormatGmt(L"%H"), L"01");
}

}  // namespace
