// The plug-in's folder, the shipped ini files, the stored login and the
// small helpers of the configuration files.
#include <filesystem>
#include <map>

#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "SplitPath.h"
#include "TestRun.h"

namespace {

// Empty fixture: each test here works on what PluginTest sets up, including the folder that
// PluginFolder() reports.
class PlugInFolderTest : public PluginTest {};

TEST_F(PlugInFolderTest, ModuleDirIsThePlugInFolderWithTheShippedFiles) {
    std::wstring folder = PluginFolder().Path();
    EXPECT_EQ(GetModuleDir(), folder.c_str());
    // The second comparison shows that GetModuleDir does not resolve anything against the working
    // directory.
    ASSERT_TRUE(SetCurrentDirectoryW(L"Z:\\tmp"));  // the host running from elsewhere changes nothing
    EXPECT_EQ(GetModuleDir(), folder.c_str());
    // Nor does another module taking the MFC instance handle: the entry point's handle counts.
    HINSTANCE previous = AfxGetInstanceHandle();
    // A second module in another folder becomes the MFC instance handle. GetModuleDir still gives
    // the plug-in folder, so it reads a handle of its own; ModuleNameWithoutBackslashGivesNoFolder
    // shows that this is g_hdllInstance.
    TestModule other(L"Z:\\opt\\other\\Other.arx");
    AfxSetInstanceHandle(other);
    EXPECT_EQ(GetModuleDir(), folder.c_str());
    // Put the previous handle back so that later tests see the host's instance handle again.
    AfxSetInstanceHandle(previous);

    CDiskObject disk;
    // The names are appended directly to GetModuleDir(), so the folder it returns must already end
    // with a separator.
    for (const wchar_t* name : {L"Config.ini", L"UserConf.ini", L"DataSource.ini"})
        EXPECT_TRUE(disk.FileExists(GetModuleDir() + name)) << win::ToUtf8(name);
    EXPECT_EQ(ReadDbServer(), L"ShopServer");
    EXPECT_EQ(ReadDbName(), L"QevShop");
    CString dataSource = GetModuleDir() + g_szDataSourceIni;
    // The login goes through ReadStoredText, which decodes it; the file holds the encoded form
    // checked in TheStoredFormAndItsLimits.
    EXPECT_EQ(ReadStoredText(dataSource, g_szDataSourceSection, L"USER"), L"cad");
    EXPECT_EQ(ReadStoredText(dataSource, g_szDataSourceSection, L"PASSWORD"), L"qev-shop-2024");
    EXPECT_EQ(ReadFieldToPartNo(), L"PartNo");  // UserConf.ini ships empty
}

// Every list a reader needs is present, and lists read side by side keep in
// step (the list rule drops empty items, so a gap would shift them).
TEST_F(PlugInFolderTest, ShippedConfigHoldsEveryKeyAndParallelListsAgree) {
    // Each section is mapped to the keys Config.ini must hold. A failure reports the missing
    // section/key pair.
    std::map<std::wstring, std::vector<std::wstring>> keys = {
        {L"DIAFRAME", {L"TYPE", L"VER", L"MAT", L"THICK", L"QTY", L"DRAW", L"SCALE", L"PAGER", L"FACE", L"BURRLEVEL",
                       L"FACADE", L"NOTE1", L"NOTE2", L"FINISH", L"PRODUCTNAME", L"INIENKEY", L"INICNKEY"}},
        {L"DIAPROC", {L"ListTitle", L"ListWidth", L"FieldNameProc", L"BendLineLayerQty", L"BlkTag", L"BlkPrompt",
                      L"BlkWidth", L"BlkVisible", L"Rows"}},
        {L"DIAPROCNOTIME", {L"ListTitle", L"ListWidth", L"DiaPName", L"DiaPNote", L"BlkTag", L"BlkPrompt",
                            L"BlkWidth", L"BlkVisible", L"Rows", L"INIENKEY", L"INICNKEY"}},
        {L"DIADETAILS", {L"ListTitle", L"ListWidth", L"DiaSequ", L"DiaWorkType", L"DiaSpec", L"DiaNumber", L"DiaHole",
                         L"BlkTag", L"BlkPrompt", L"BlkWidth", L"BlkVisible", L"Rows", L"INIENKEY", L"INICNKEY"}},
        {L"DIAWELD", {L"ListTitle", L"ListWidth", L"DiaNumber", L"BlkTag", L"BlkPrompt", L"BlkWidth", L"BlkVisible",
                      L"Rows"}},
        {L"DIAPLOT", {L"ListTitle", L"ListWidth"}},
        {L"CMDHOLE", {L"BlkTag", L"BlkPrompt", L"BlkWidth", L"BlkVisible"}},
        {L"EXPORTDATA", {L"FieldName", L"ListTitle", L"ListWidth"}},
        {L"History", {L"PartNo", L"PartName", L"CustNo", L"CustPartNo"}},
    };
    CIni config(GetModuleDir() + g_szConfigIni);
    for (const auto& [section, names] : keys)
        for (const std::wstring& key : names)
            EXPECT_TRUE(config.HasKey(section.c_str(), key.c_str())) << win::ToUtf8(section) << "/" << win::ToUtf8(key);

    // count returns how many items ReadConfigList yields for one section and key, and reads again
    // on every call.
    auto count = [](const wchar_t* section, const wchar_t* key) {
        CStringArray items;
        ReadConfigList(section, key, items);
        return items.GetSize();
    };
    // Table sections: four lists per column, at least as many columns as the
    // database rows take.
    std::map<std::wstring, INT_PTR> minColumns = {
        {L"DIAPROC", 11}, {L"DIAPROCNOTIME", 3}, {L"DIADETAILS", 6}, {L"DIAWELD", 6}, {L"CMDHOLE", 3}};
    // For each table section, BlkTag gives the column count and must reach the minimum. BlkPrompt,
    // BlkWidth and BlkVisible must then match it exactly; for example, DIAPROC needs at least 11
    // tags and the same number of prompts, widths and visibility flags.
    for (const auto& [section, least] : minColumns) {
        const wchar_t* s = section.c_str();
        EXPECT_GE(count(s, L"BlkTag"), least) << win::ToUtf8(section);
        for (const wchar_t* key : {L"BlkPrompt", L"BlkWidth", L"BlkVisible"})
            EXPECT_EQ(count(s, key), count(s, L"BlkTag")) << win::ToUtf8(section) << "/" << win::ToUtf8(key);
    }
    // Every list-view section needs one width per title.
    for (const wchar_t* section : {L"DIAPROC", L"DIAPROCNOTIME", L"DIADETAILS", L"DIAWELD", L"DIAPLOT", L"EXPORTDATA"})
        EXPECT_EQ(count(section, L"ListWidth"), count(section, L"ListTitle")) << win::ToUtf8(section);
    // In DIAPROC the field names, the titles and the block tags describe the same columns, so all
    // three counts must agree.
    EXPECT_EQ(count(L"DIAPROC", L"FieldNameProc"), count(L"DIAPROC", L"ListTitle"));
    EXPECT_EQ(count(L"DIAPROC", L"BlkTag"), count(L"DIAPROC", L"ListTitle"));
    EXPECT_EQ(count(L"EXPORTDATA", L"FieldName"), count(L"EXPORTDATA", L"ListTitle"));
    // INIENKEY and INICNKEY are paired lists of equal length. Each name in INIENKEY must itself be
    // a key of the same section that yields at least one item.
    for (const wchar_t* section : {L"DIAFRAME", L"DIAPROCNOTIME", L"DIADETAILS"}) {
        EXPECT_EQ(count(section, L"INIENKEY"), count(section, L"INICNKEY")) << win::ToUtf8(section);
        CStringArray lists;
        ReadConfigList(section, L"INIENKEY", lists);
        for (const CString& key : lists) EXPECT_GT(count(section, key), 0) << win::ToUtf8(key.Str());
    }
    // BendLineLayerQty must yield exactly two items.
    EXPECT_EQ(count(L"DIAPROC", L"BendLineLayerQty"), 2);
}

// Fixture for the stored-text helpers, with a fresh temporary folder in m_dir.
class StoredTextTest : public RunTest {
protected:
    // RoundTrip writes the text encoded under DATASOURCE/PASSWORD in m_dir's DataSource.ini and
    // reads it back decoded. A loss in either the encoding or the profile file shows as a
    // mismatch, and each call overwrites the same key.
    CString RoundTrip(const CString& plain) {
        CString path = m_dir.Path(L"DataSource.ini").c_str();
        EXPECT_TRUE(WriteStoredText(path, L"DATASOURCE", L"PASSWORD", plain));
        return ReadStoredText(path, L"DATASOURCE", L"PASSWORD");
    }
    TempFolder m_dir;
};

TEST_F(StoredTextTest, EveryPrintableAsciiCharacterSurvivesTheFile) {
    CString all;
    // These are the 95 characters from space (0x20) up to tilde (0x7E).
    for (wchar_t c = 0x20; c <= 0x7E; ++c) all += c;
    EXPECT_EQ(RoundTrip(all), all);
    // Each character alone, first and last: the ones stored as a blank or a
    // quote must come through the profile read's trimming.
    for (wchar_t c = 0x20; c <= 0x7E; ++c) {
        CString one(c, 1);
        EXPECT_EQ(RoundTrip(one), one) << static_cast<int>(c);
        // Wrapping "pw" in the same character puts it both first and last, which are the two
        // places where the profile read trims.
        EXPECT_EQ(RoundTrip(one + L"pw" + one), one + L"pw" + one) << static_cast<int>(c);
    }
    // The character stored as a blank, at the end: the value is quoted.
    EXPECT_EQ(RoundTrip(L"ab'"), L"ab'");
    // The stored value is written inside double quotes, which keep its trailing blank from being
    // trimmed on reading.
    EXPECT_EQ(m_dir.ReadBytes("DataSource.ini"), "[DATASOURCE]\r\nPASSWORD=\"Z[ \"\r\n");
}

TEST_F(StoredTextTest, TheStoredFormAndItsLimits) {
    EXPECT_EQ(EncodeStoredText(L"cad"), L"\\Z]");  // the format existing files hold
    EXPECT_EQ(DecodeStoredText(L"j^o&lahi&+)+-"), L"qev-shop-2024");
    // Each case holds the plain text, its expected stored form, and what decoding that stored form
    // gives back. The last two differ from the plain text wherever the encoding loses information.
    struct Case {
        std::wstring plain;
        std::wstring stored;
        std::wstring back;
    } cases[] = {
        {L"图", L"w", L"~"},                         // only the low seven bits survive
        {L"\x07" L"abc", L"", L""},                  // stored as zero: the text ends there
        {L"ab\x07" L"c", L"Z[", L"ab"},
        {L"\x01", L"\xFFFA", L"\x81"},              // below the shift: a 16-bit wrap, not 32
    };
    // The two directions are checked separately, and decoding starts from the expected stored form
    // rather than from the encoder's output.
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeStoredText(c.plain.c_str()), c.stored.c_str());
        EXPECT_EQ(DecodeStoredText(c.stored.c_str()), c.back.c_str());
    }
    CString longText(L'k', 300);  // no 254-character limit in either direction
    // The stored form keeps one character per input character: 300 in, 300 out.
    EXPECT_EQ(EncodeStoredText(longText).GetLength(), 300);
    EXPECT_EQ(RoundTrip(longText), longText);
    // A null pointer encodes to an empty string.
    EXPECT_EQ(EncodeStoredText(nullptr), L"");
}

TEST_F(StoredTextTest, ProfileStringsAreCutAt1023Characters) {
    CString path = m_dir.Path(L"long.ini").c_str();
    CIni(path).WriteValue(L"S", L"k", CString(L'v', 2000));
    EXPECT_EQ(ReadProfileString(path, L"S", L"k").GetLength(), 1023);
    // No default is passed, so a missing key comes back as an empty string.
    EXPECT_EQ(ReadProfileString(path, L"S", L"missing"), L"");
}

// CreateEmptyFileIfMissing also creates the missing plug\in folders. A second call on an existing
// file leaves its contents alone: DataStat, written as 0, still reads 0 and not the default 1.
TEST_F(StoredTextTest, UserConfIsCreatedEmptyOnlyWhenMissing) {
    CString deep = m_dir.Path(L"plug\\in\\UserConf.ini").c_str();
    CreateEmptyFileIfMissing(deep);
    // The file is checked through the host path from m_dir.Linux(), not through the plug-in's own
    // functions.
    EXPECT_TRUE(std::filesystem::exists(m_dir.Linux() + "/plug/in/UserConf.ini"));
    EXPECT_EQ(m_dir.ReadBytes("plug/in/UserConf.ini"), "");
    CIni(deep).WriteValue(L"DIAPROC", L"DataStat", L"0");
    CreateEmptyFileIfMissing(deep);
    EXPECT_EQ(CIni(deep).ReadValue(L"DIAPROC", L"DataStat", L"1"), L"0");
}

TEST_F(StoredTextTest, NowStringsComeFromTheVirtualWallClock) {
    CString date, time, year, minute;
    // GetNowStrings takes the simulated clock and formats the date with slashes and the time with
    // colons, every field zero-padded.
    GetNowStrings(date, time);
    EXPECT_EQ(date, L"2024/03/05");
    EXPECT_EQ(time, L"09:07:02");
    // The clock starts one second before a year ends. Advancing 1000 ms carries into every field,
    // and GetYearMinuteStrings then gives the four-digit year and the two-digit minute.
    sim::Settings().wallClockStart = "2024-12-31 23:59:59";
    win::AdvanceClock(1000);
    GetNowStrings(date, time);
    GetYearMinuteStrings(year, minute);
    EXPECT_EQ(date + L" " + time + L" " + year + L" " + minute, L"2025/01/01 00:00:00 2025 00");
}

TEST_F(StoredTextTest, ModuleNameWithoutBackslashGivesNoFolder) {
    // g_hdllInstance is swapped for a module whose file name holds no backslash, so GetModuleDir
    // finds no folder part and returns empty. The handle is restored afterwards.
    HINSTANCE previous = g_hdllInstance;
    TestModule bare(L"UdqevCad.arx");
    g_hdllInstance = bare;
    EXPECT_EQ(GetModuleDir(), L"");
    g_hdllInstance = previous;
}

}  // namespace

namespace {

// Fixture for the path of the current drawing.
class DrawingPathTest : public PluginTest {};

TEST_F(DrawingPathTest, CurrentDrawingPathJoinsFolderAndName) {
    // The new document is opened under a full path, and GetCurrentDrawingPath joins its folder and
    // name back into the same string.
    arxsim::NewDocument(L"Z:\\tmp\\parts\\A-100.dwg");
    EXPECT_EQ(GetCurrentDrawingPath(), L"Z:\\tmp\\parts\\A-100.dwg");
}

TEST_F(DrawingPathTest, CurrentDrawingUncPathGoesThroughTheShares) {
    // A share named PARTS is registered for Z:\tmp\parts, so a drawing inside that folder comes
    // back in UNC form under the share name.
    sim::Settings().shares.push_back({L"PARTS", 0, L"Z:\\tmp\\parts"});
    arxsim::NewDocument(L"Z:\\tmp\\parts\\A-100.dwg");
    EXPECT_EQ(GetCurrentDrawingUncPath(), L"\\\\PC\\PARTS\\A-100.dwg");
    // A drawing outside every registered share keeps its local path.
    arxsim::NewDocument(L"Z:\\tmp\\other\\B.dwg");
    EXPECT_EQ(GetCurrentDrawingUncPath(), L"Z:\\tmp\\other\\B.dwg");
}

}  // namespace
