// The main form: columns of the three sections, the five entries of a
// column, and saving the four editable ones.
#include <cstdio>
#include <filesystem>

#include "BlocksetFixture.h"
#include "PngImage.h"
#include "win/windows.h"

namespace {

// One section with lists of uneven shapes.
const char* const kSmallConfig =
    "[DIAPROC]\r\n"
    "ListTitle=A;B;C\r\n"
    "ListWidth=80;100\r\n"
    "BlkTag=TA;TB;TC\r\n"
    "BlkPrompt=序号;;工序\r\n"
    "BlkWidth=;10;20\r\n"
    "BlkVisible=1;Y;0\r\n"
    "[OTHER]\r\n"
    "Key=unchanged\r\n";

std::string LineOf(const std::string& file, const std::string& key) {
    size_t at = file.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    size_t end = file.find('\r', at + 1);
    return file.substr(at + 1, end - at - 1);
}

}  // namespace

TEST_F(BlocksetTest, StartsOnTheProcessSectionWithItsColumns) {
    EXPECT_EQ(FBlockset->CurSection, L"DIAPROC");
    EXPECT_EQ(FBlockset->ListBox1->Items()->Count(), 11);
    EXPECT_EQ(FBlockset->ListBox1->Items()->Strings[1], L"工序名称");
    EXPECT_EQ(static_cast<int>(FBlockset->ListBox1->ItemIndex), -1);
    SelectColumn(L"焊接清单", 0);
    RunApp();
    EXPECT_EQ(FBlockset->CurSection, L"DIAWELD");
}

TEST_F(BlocksetTest, AColumnShowsItsEntriesAndATabChangeKeepsThem) {
    SelectColumn(L"明细栏", 2);
    RunApp();
    EXPECT_EQ(String(FBlockset->E_ListWidth->Text), L"160");
    EXPECT_EQ(String(FBlockset->E_BlkTag->Text), L"TH");
    EXPECT_EQ(String(FBlockset->E_BlkPrompt->Text), L"图号/尺寸");
    EXPECT_TRUE(FBlockset->Ckb_BlkVisible->Checked);
    Script(L"click-tab FBlockset PageControl1 工艺流程图块设置");
    RunApp();
    EXPECT_EQ(static_cast<int>(FBlockset->ListBox1->ItemIndex), -1);
    EXPECT_EQ(String(FBlockset->E_BlkTag->Text), L"TH");
}

TEST_F(BlocksetTest, SavingWritesTheColumnInTheFilesEncodingAndNothingElse) {
    // A GBK file from an original installation stays GBK.
    std::string gbk = ToAnsi(win::FromUtf8(kSmallConfig));
    WriteFile("Config.ini", gbk);
    Script(L"click-tab FBlockset PageControl1 明细栏");
    Script(L"click-tab FBlockset PageControl1 工艺流程图块设置");
    Script(L"choose FBlockset ListBox1 #1");
    Edit(L"E_BlkPrompt", L"名称");
    Save();
    RunApp();
    std::string after = Config();
    std::string expected = gbk;
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string f = ToAnsi(win::FromUtf8(from)), t = ToAnsi(win::FromUtf8(to));
        expected.replace(expected.find(f), f.size(), t);
    };
    replace("BlkPrompt=序号;;工序", "BlkPrompt=序号;名称;工序");
    replace("BlkVisible=1;Y;0", "BlkVisible=1;0;0");
    replace("BlkWidth=;10;20", "BlkWidth=10;20");  // the empty first entry goes
    EXPECT_EQ(after, expected);  // ListWidth rewritten as it was
    vclsim::EndWorkers();
    ASSERT_EQ(vclsim::Balloons().size(), 1u);
    const vclsim::BalloonRecord& b = vclsim::Balloons()[0];
    EXPECT_EQ(b.title, L"保存成功");
    EXPECT_EQ(b.text, L"恭喜");
    EXPECT_EQ(b.icon, 1);
    EXPECT_EQ(b.background, 0xE1A760u);
    EXPECT_EQ(b.textColour, 0xFFFFFFu);
    EXPECT_TRUE(b.fromWorker);
    EXPECT_EQ(b.hiddenAt - b.shownAt, 2000u);  // one second shown, one fading
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(b.position.x, cursor.x);  // at the mouse pointer: the save button's click
}

TEST_F(BlocksetTest, ListEdgeCases) {
    struct Case {
        int column;
        const wchar_t* edit;
        const wchar_t* typed;
        const char* key;
        const char* shown;
        const char* written;
    } cases[] = {
        {1, L"E_BlkPrompt", L"名称", "BlkPrompt", "", "BlkPrompt=序号;名称;工序"},
        {0, L"E_BlkWidth", L"15", "BlkWidth", "", "BlkWidth=15;10;20"},
        {2, L"E_BlkWidth", L"30", "BlkWidth", "20", "BlkWidth=10;30"},  // the empty first entry goes
        {1, L"E_BlkPrompt", L" 名 称 ", "BlkPrompt", "", "BlkPrompt=序号; 名 称 ;工序"},
    };
    for (const Case& c : cases) {
        WriteFile("Config.ini", kSmallConfig);
        Script(L"click-tab FBlockset PageControl1 明细栏");
        Script(L"click-tab FBlockset PageControl1 工艺流程图块设置");
        Script(L"choose FBlockset ListBox1 #" + std::to_wstring(c.column));
        RunApp();
        String shown = c.key == std::string("BlkPrompt") ? FBlockset->E_BlkPrompt->Text : FBlockset->E_BlkWidth->Text;
        EXPECT_EQ(win::ToUtf8(shown), c.shown) << c.written;
        Edit(c.edit, c.typed);
        Save();
        RunApp();
        EXPECT_EQ(LineOf(Config(), c.key), c.written);
        EXPECT_EQ(LineOf(Config(), "Key"), "Key=unchanged");
    }
}

TEST_F(BlocksetTest, AVisibilityOtherThanOneShowsUntickedAndSavesZero) {
    WriteFile("Config.ini", kSmallConfig);
    Script(L"click-tab FBlockset PageControl1 明细栏");
    Script(L"click-tab FBlockset PageControl1 工艺流程图块设置");
    Script(L"choose FBlockset ListBox1 #1");
    RunApp();
    EXPECT_FALSE(FBlockset->Ckb_BlkVisible->Checked);
    Save();
    RunApp();
    EXPECT_EQ(LineOf(Config(), "BlkVisible"), "BlkVisible=1;0;0");
}

TEST_F(BlocksetTest, KeysWithoutTheColumnAreNamedAndTheOthersStored) {
    WriteFile("Config.ini", kSmallConfig);
    Script(L"click-tab FBlockset PageControl1 明细栏");
    Script(L"click-tab FBlockset PageControl1 工艺流程图块设置");
    Script(L"choose FBlockset ListBox1 #2");
    RunApp();
    EXPECT_EQ(String(FBlockset->E_ListWidth->Text), L"");
    Edit(L"E_ListWidth", L"90");
    Edit(L"E_BlkPrompt", L"工步");
    Save();
    RunApp();
    std::string after = Config();
    EXPECT_EQ(LineOf(after, "ListWidth"), "ListWidth=80;100");
    EXPECT_EQ(LineOf(after, "BlkPrompt"), "BlkPrompt=序号;;工步");
    EXPECT_EQ(LineOf(after, "BlkWidth"), "BlkWidth=10;20");
    EXPECT_EQ(LineOf(after, "BlkVisible"), "BlkVisible=1;Y;0");
    EXPECT_NE(Transcript().find("[FaultBook: 执行过程出现以下错误:] 以下设置没有第3栏,未保存: ListWidth (colour 255, flag 1)"),
              std::string::npos)
        << Transcript();
    vclsim::EndWorkers();
    EXPECT_TRUE(vclsim::Balloons().empty());
}

TEST_F(BlocksetTest, ASemicolonInAnEntryWritesNothing) {
    std::string before = Config();
    SelectColumn(L"明细栏", 1);
    for (const wchar_t* edit : {L"E_BlkPrompt", L"E_ListWidth", L"E_BlkWidth"}) {
        Edit(edit, L"A;B");
        Save();
        Edit(edit, L"1");
    }
    RunApp();
    EXPECT_EQ(Config(), before);
    EXPECT_EQ(CountOf(Transcript(), "设置内容不能包含分号(;)!"), 3u);
    vclsim::EndWorkers();
    EXPECT_TRUE(vclsim::Balloons().empty());
}

// The plug-in reads a width as its leading whole number: anything but a
// whole number from 1 to 100000 would reach it as a column of width 0 (or
// past its limit). Named, nothing saved, no success balloon; a width with
// blanks around it is a number and is saved as typed.
TEST_F(BlocksetTest, AWidthThatIsNoPositiveWholeNumberSavesNothing) {
    const struct {
        const wchar_t* edit;
        const wchar_t* typed;
        const char* named;  // nullptr: saved
    } cases[] = {
        {L"E_BlkWidth", L"abc", "BlkWidth"},      {L"E_BlkWidth", L"0", "BlkWidth"},
        {L"E_BlkWidth", L"-3", "BlkWidth"},       {L"E_BlkWidth", L"1.5", "BlkWidth"},
        {L"E_BlkWidth", L"", "BlkWidth"},         {L"E_BlkWidth", L"12abc", "BlkWidth"},
        {L"E_BlkWidth", L"100001", "BlkWidth"},   {L"E_BlkWidth", L"99999999999999999999", "BlkWidth"},
        {L"E_ListWidth", L"abc", "ListWidth"},    {L"E_ListWidth", L" ", "ListWidth"},
        {L"E_BlkWidth", L" 15 ", nullptr},        {L"E_ListWidth", L"100000", nullptr},
    };
    for (const auto& c : cases) {
        const std::string name = win::ToUtf8(c.edit) + " \"" + win::ToUtf8(c.typed) + "\"";
        WriteFile("Config.ini", kSmallConfig);
        Script(L"click-tab FBlockset PageControl1 明细栏");
        SelectColumn(L"工艺流程图块设置", 1);
        Edit(c.edit, c.typed);
        Save();
        const size_t said = Transcript().size();
        RunApp();
        const std::string message = std::string("[FaultBook: 执行过程出现以下错误:] 以下宽度须为1到100000的整数,未保存: ") +
                                    (c.named ? c.named : "") + " (colour 255, flag 1)";
        if (c.named) {
            EXPECT_EQ(Config(), kSmallConfig) << name;
            EXPECT_NE(Transcript().find(message, said), std::string::npos) << name << Transcript().substr(said);
        } else {
            EXPECT_EQ(Transcript().find("[FaultBook:", said), std::string::npos) << name;
            const std::string key = win::ToUtf8(c.edit).substr(2);
            EXPECT_EQ(LineOf(Config(), key), key + (key == "BlkWidth" ? "= 15 ;20" : "=80;100000")) << name;
        }
    }
    vclsim::EndWorkers();
    EXPECT_EQ(vclsim::Balloons().size(), 2u);  // the two widths saved
}

TEST_F(BlocksetTest, NoColumnSelectedSavesNothing) {
    std::string before = Config();
    Save();
    RunApp();
    EXPECT_EQ(Config(), before);
}

TEST_F(BlocksetTest, AMissingConfigIsReportedThroughTheErrorLibrary) {
    std::remove(Path("Config.ini").c_str());
    Script(L"click-tab FBlockset PageControl1 明细栏");
    RunApp();
    EXPECT_EQ(FBlockset->ListBox1->Items()->Count(), 0);
    EXPECT_EQ(CountOf(Transcript(), "[FaultBook: 执行过程出现以下错误:] 没有找到配置文件 (colour 255, flag 1)"), 1u);
    EXPECT_FALSE(std::filesystem::exists(Path("Config.ini")));
    // Loaded by its full path beside the program, once.
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "library-bare-name"), 0u);
    EXPECT_NE(GetModuleHandleA("FaultBook.dll"), nullptr);
}

TEST_F(BlocksetTest, ErrorLibraryMissingOrWithoutItsExportShowsABox) {
    std::remove(Path("Config.ini").c_str());
    struct Case {
        std::string library;
        const char* box;
    } cases[] = {{"", "加载DLL:FaultBook.dll失败！"}, {FAULTBOOK_WITHOUT_EXPORT_DLL, "加载函数:AddErrorMsgDlg失败！"}};
    for (const Case& c : cases) {
        InstallFaultBook(c.library);
        Script(L"click-tab FBlockset PageControl1 明细栏");
        Script(L"msgbox ok");
        RunApp();
        EXPECT_NE(Transcript().find(c.box), std::string::npos) << Transcript();
        Script(L"click-tab FBlockset PageControl1 工艺流程图块设置");  // the next report: a new attempt
        Script(L"msgbox ok");
        RunApp();
    }
    EXPECT_EQ(Transcript().find("[FaultBook:"), std::string::npos);
}

TEST_F(BlocksetTest, AFailedWriteIsShownAndStopsTheSave) {
    SelectColumn(L"明细栏", 0);
    Edit(L"E_BlkPrompt", L"序");
    RunApp();
    std::string before = Config();
    std::filesystem::permissions(Path("Config.ini"), std::filesystem::perms::owner_read);
    Save();
    Script(L"msgbox ok");
    RunApp();
    EXPECT_EQ(Config(), before);
    EXPECT_NE(Transcript().find("Unable to write to "), std::string::npos) << Transcript();
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "exception-shown"), 1u);
    vclsim::EndWorkers();
    EXPECT_TRUE(vclsim::Balloons().empty());
}

TEST_F(BlocksetTest, DiagramButtonsShowTheirPicture) {
    Script(L"click FBlockset BitBtn2");
    RunApp();
    EXPECT_TRUE(FShowPic->Visible);
    EXPECT_FALSE(FShowPic->Image1->Visible);
    EXPECT_TRUE(FShowPic->Image2->Visible);
    EXPECT_GT(FShowPic->Image2->Picture()->Width(), 0);
    Script(L"click FBlockset BitBtn1");
    RunApp();
    EXPECT_TRUE(FShowPic->Image1->Visible);
    EXPECT_FALSE(FShowPic->Image2->Visible);
}

TEST_F(BlocksetTest, ClosingTheMainFormEndsTheApplication) {
    Script(L"close FBlockset");
    RunApp();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(BlocksetTest, AValueTooLongForTheIniBufferIsFlagged) {
    std::string longList;
    for (int i = 0; i < 700; ++i) longList += "100;";  // 2,800 characters
    WriteFile("Config.ini", "[DIAPROC]\r\nListTitle=A;B\r\nListWidth=" + longList + "\r\n");
    Script(L"choose FBlockset ListBox1 #0");
    RunApp();
    EXPECT_EQ(String(FBlockset->E_ListWidth->Text), L"100");
    EXPECT_GE(sim::CountDiag(sim::Severity::Advisory, "ini-value-cut"), 1u);
}

// Pictures of the forms as the user sees them: the main form with its tabs,
// the column list, the edits and the red note, and after a save the balloon
// over it, reaching below the form.
TEST_F(BlocksetTest, SnapshotsShowTheFormWithItsTabsAndTheBalloonOverIt) {
    SelectColumn(L"明细栏", 2);
    Script(L"snapshot " + win::FromUtf8(Path("column.png")));
    Save();
    Script(L"snapshot " + win::FromUtf8(Path("saved.png")));
    RunApp();
    PngImage column(Path("column.png")), saved(Path("saved.png"));
    ASSERT_TRUE(column.ok() && saved.ok());
    RECT client;
    GetClientRect(FBlockset->Handle(), &client);
    EXPECT_EQ(column.width(), client.right + 6);
    EXPECT_EQ(column.height(), client.bottom + 29);
    // The tab captions on the strip at the top, and the note in red.
    EXPECT_GT(column.dark(3, 26, 3 + 300, 26 + 20), 100);
    EXPECT_GT(column.coloured(0xFF0000), 50);
    // The balloon in its colours, its body below the save button and the form.
    EXPECT_EQ(column.coloured(0x60A7E1), 0);
    EXPECT_GT(saved.coloured(0x60A7E1), 1000);
    EXPECT_GT(saved.height(), column.height());
}

// Config.ini as other programs leave it: UTF-8 with and without a
// byte-order mark, and GBK (the bytes Python's gbk codec writes). Saving one
// column's width keeps every character of the other columns; a caption with
// characters GBK lacks moves a GBK file to UTF-8 rather than storing "?".
TEST_F(BlocksetTest, EveryCharacterSurvivesSavesWhateverTheFilesEncoding) {
    const std::string utf8 =
        "[DIAPROC]\r\nListTitle=A;B;C\r\nListWidth=80;100;120\r\nBlkTag=TA;TB;TC\r\n"
        "BlkPrompt=底孔⌀;µm;名称😀\r\nBlkWidth=10;20;30\r\nBlkVisible=1;1;1\r\n";
    const std::string gbk =
        "[DIAPROC]\r\nListTitle=A;B;C\r\nListWidth=80;100;120\r\nBlkTag=TA;TB;TC\r\n"
        "BlkPrompt=\xD0\xF2\xBA\xC5;\xC3\xFB\xB3\xC6;\xB9\xA4\xD0\xF2\r\nBlkWidth=10;20;30\r\nBlkVisible=1;1;1\r\n";
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string bytes;
        const char* prompt;       // the captions as they stand
        const char* typed;        // the second column's caption typed
        const char* promptAfter;  // the captions after both saves
        std::string prefixAfter;  // the byte-order mark after both saves
        bool gbkAfterWidth;       // still GBK after the width's save
    } cases[] = {
        {"UTF-8", utf8, "底孔⌀;µm;名称😀", "µ⌀😀", "底孔⌀;µ⌀😀;名称😀", "", false},
        {"UTF-8 with BOM", bom + utf8, "底孔⌀;µm;名称😀", "µ⌀😀", "底孔⌀;µ⌀😀;名称😀", bom, false},
        {"GBK", gbk, "序号;名称;工序", "底孔⌀😀", "序号;底孔⌀😀;工序", "", true},
    };
    for (const Case& c : cases) {
        WriteFile("Config.ini", c.bytes);
        Script(L"click-tab FBlockset PageControl1 明细栏");
        Script(L"click-tab FBlockset PageControl1 工艺流程图块设置");
        Script(L"choose FBlockset ListBox1 #1");
        RunApp();
        Edit(L"E_BlkWidth", L"25");
        Save();
        RunApp();
        std::string afterWidth = Config();
        std::string text = c.gbkAfterWidth ? win::ToUtf8(win::FromCodePage(afterWidth, 936)) : afterWidth;
        EXPECT_EQ(LineOf(text, "BlkPrompt"), std::string("BlkPrompt=") + c.prompt) << c.name;
        EXPECT_EQ(LineOf(text, "BlkWidth"), "BlkWidth=10;25;30") << c.name;
        EXPECT_EQ(afterWidth.rfind(bom, 0) == 0, c.bytes.rfind(bom, 0) == 0) << c.name;

        Edit(L"E_BlkPrompt", win::FromUtf8(c.typed));
        Save();
        RunApp();
        std::string after = Config();
        ASSERT_EQ(after.rfind(c.prefixAfter, 0), 0u) << c.name;
        EXPECT_EQ(after.substr(c.prefixAfter.size()).rfind(bom, 0), std::string::npos) << c.name;
        EXPECT_EQ(LineOf(after, "BlkPrompt"), std::string("BlkPrompt=") + c.promptAfter) << c.name;
        EXPECT_EQ(LineOf(after, "ListWidth"), "ListWidth=80;100;120") << c.name;
        EXPECT_EQ(after.find('?'), std::string::npos) << c.name;
    }
    EXPECT_EQ(Transcript().find("[FaultBook:"), std::string::npos) << Transcript();
    vclsim::EndWorkers();
    EXPECT_EQ(vclsim::Balloons().size(), 6u);
}

// A list that comes back short (past the 2,047 characters TIniFile reads, or
// past the 1,001 entries SplitString keeps), or that the typed entry would
// make too long, is named to the user, nothing is written and no success
// balloon is shown.
TEST_F(BlocksetTest, AListThatWouldComeBackShortIsNamedAndNothingSaved) {
    std::string longWidths, manyWidths = "1", longPrompt(2100, L'a');
    for (int i = 0; i < 722; ++i) longWidths += "100;";  // 2,888 characters, then "100"
    longWidths += "100";
    for (int i = 0; i < 1009; ++i) manyWidths += ";1";  // 1,010 entries in 2,019 characters
    struct Case {
        const char* name;
        std::string listWidth, blkWidth;
        const wchar_t* typedPrompt;
        const char* named;
    } cases[] = {
        {"a list cut at reading", longWidths, "10;20", L"名称", "ListWidth"},
        {"more entries than are kept", "80;100", manyWidths, L"名称", "BlkWidth"},
        {"the typed entry makes it too long", "80;100", "10;20", nullptr, "BlkPrompt"},
    };
    for (const Case& c : cases) {
        const std::string config = "[DIAPROC]\r\nListTitle=A;B\r\nListWidth=" + c.listWidth + "\r\nBlkTag=TA;TB\r\n" +
                                   "BlkPrompt=序号;名称\r\nBlkWidth=" + c.blkWidth + "\r\nBlkVisible=1;1\r\n";
        WriteFile("Config.ini", config);
        Script(L"click-tab FBlockset PageControl1 明细栏");
        Script(L"click-tab FBlockset PageControl1 工艺流程图块设置");
        Script(L"choose FBlockset ListBox1 #0");
        RunApp();
        Edit(L"E_BlkPrompt", c.typedPrompt ? std::wstring(c.typedPrompt) : win::FromUtf8(longPrompt));
        Save();
        RunApp();
        EXPECT_EQ(Config(), config) << c.name;
        EXPECT_NE(Transcript().find(std::string("[FaultBook: 执行过程出现以下错误:] 以下设置超过长度限制(2047个字符),未保存: ") +
                                    c.named + " (colour 255, flag 1)"),
                  std::string::npos)
            << c.name << Transcript();
    }
    vclsim::EndWorkers();
    EXPECT_TRUE(vclsim::Balloons().empty());
}
