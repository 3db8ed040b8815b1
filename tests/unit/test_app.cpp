// The application object: message switch, load and unload, the command
// table and the LISP function of every drawing.
#include <set>

#include "Commands.h"
#include "DialogRegistry.h"
#include "PlugInFiles.h"
#include "TestRun.h"
#include "WorkbookWriter.h"
#include "arx/editorsim.h"
#include "arx/session.h"
#include "qevCadApp.h"

namespace {

// Tests, against the simulated host and editor, that loading the plug-in registers its ten
// commands in one group, sets the frame title, fills the dialog slots and the export, and defines
// the LISP function in each drawing, and that unloading undoes all of it. The test bodies rely on
// PluginTest having loaded the plug-in before they run. Handler tests queue answers with Script
// before Command runs, so the handler's prompts use them in order, and they read results from the
// shared transcript. LispTest adds helpers that write and read string symbols of the current
// drawing.
class AppTest : public PluginTest {};

TEST_F(AppTest, LoadRegistersTheTenCommandsAndSetsTheTitle) {
    auto cmds = acedRegCmds->commandsOfGroup(L"UdqevCad");
    // ASSERT rather than EXPECT, so the loop below never indexes past the end; the loop checks the
    // commands by position in the order of names listed.
    ASSERT_EQ(cmds.size(), 10u);
    const wchar_t* names[] = {L"qev_InsertFrame",  L"qev_ModifyFrame", L"qev_InsertProc",     L"qev_QuickPrint",
                              L"qev_InsertWeld",   L"qev_InsertDetail", L"qev_StatisticsHole", L"qev_DataSource",
                              L"qev_InsertProcNoTime", L"qev_ExportReport"};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(cmds[i]->globalName, names[i]);
        EXPECT_EQ(cmds[i]->localName, names[i]);
        EXPECT_EQ(cmds[i]->flags, ACRX_CMD_TRANSPARENT);
    }
    EXPECT_EQ(acedGetAcadFrame()->GetWindowTextString(), L"Ostrel软件开发---专为ERP定制开发!");
    EXPECT_EQ(CountOf(Transcript(), "程序加载成功!"), 1u);
    // rfind with start 0 is a prefix test, so it passes only when the welcome text is the first
    // thing in the transcript.
    EXPECT_EQ(Transcript().rfind("\n欢迎使用Ostrel定制开发的QEVCAD---(", 0), 0u);  // the load message is all
    EXPECT_TRUE(m_host.App()->unlocked);
    EXPECT_TRUE(m_host.App()->mdiAware);
}

TEST_F(AppTest, UnloadRemovesEveryCommandAndTheModulesHandle) {
    m_host.UnloadApp();
    EXPECT_TRUE(acedRegCmds->commandsOfGroup(L"UdqevCad").empty());
    EXPECT_EQ(acedRegCmds->lookupCmd(L"qev_InsertFrame"), nullptr);
    // The detached module is named nowhere: the next load must not find it.
    EXPECT_EQ(AfxGetInstanceHandle(), nullptr);
    // Both the framework's handle and the plug-in's own global must be cleared.
    EXPECT_EQ(g_hdllInstance, nullptr);
}

// Every dialog slot and the export are the load's to fill and the unload's
// to empty, so a plug-in loaded again starts from what its load gives.
TEST_F(AppTest, LoadFillsEveryDialogSlotAndUnloadEmptiesThem) {
    auto expectSlots = [](bool filled, const char* when) {
        // Collecting the Create pointers in a set collapses duplicates, so its size counts
        // distinct creators.
        std::set<bool (*)(const AcDbObjectId*)> creators;
        for (int i = 0; i < kModelessDialogCount; ++i) {
            const ModelessDialogKind& kind = ModelessDialog(static_cast<ModelessDialogIndex>(i));
            // All four function pointers of a kind must be set together or cleared together.
            for (bool set : {kind.IsOpen != nullptr, kind.Show != nullptr, kind.Create != nullptr, kind.End != nullptr})
                EXPECT_EQ(set, filled) << when << ", modeless " << i;
            creators.insert(kind.Create);
        }
        if (filled) {
            // Checked only when filled: after unload every Create is nullptr, so the set holds one
            // element whatever the dialog count.
            EXPECT_EQ(creators.size(), static_cast<size_t>(kModelessDialogCount)) << when;  // a class each
        }
        for (int i = 0; i < kModalDialogCount; ++i)
            EXPECT_EQ(ModalDialog(static_cast<ModalDialogIndex>(i)) != nullptr, filled) << when << ", modal " << i;
        EXPECT_EQ(FramesExport(), filled ? ExportFramesToExcel : nullptr) << when;
    };
    expectSlots(true, "loaded");
    m_host.UnloadApp();
    expectSlots(false, "unloaded");
    // A second load must restore the same slots, which proves the unload left nothing that blocks
    // them.
    LoadPlugin();
    expectSlots(true, "loaded again");
}

TEST_F(AppTest, MessageSwitchAnswersEveryCode) {
    // Codes without an own slot do nothing and answer kRetOK, 16 and above too.
    const int codes[] = {0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 100};
    // Snapshots taken before the loop, so any command added or any text printed by a code shows up
    // as a difference.
    size_t commands = acedRegCmds->count();
    std::string before = Transcript();
    for (int code : codes)
        EXPECT_EQ(arxsim::SendAppMessage(m_host.App(), static_cast<AcRx::AppMsgCode>(code)), AcRx::kRetOK) << code;
    EXPECT_EQ(acedRegCmds->count(), commands);
    EXPECT_EQ(Transcript(), before);
}

TEST_F(AppTest, DuplicateCommandNameIsRefusedSilently) {
    // A second load finds every name taken: nothing new is registered.
    EXPECT_EQ(acedRegCmds->addCommand(L"Other", L"QEV_INSERTFRAME", L"x", 0, nullptr), Acad::eDuplicateKey);
    EXPECT_EQ(acedRegCmds->commandsOfGroup(L"Other").size(), 0u);
}

TEST_F(AppTest, LispFunctionLivesFromDrawingLoadToUnload) {
    AcApDocument* first = acDocManager->curDocument();
    EXPECT_TRUE(arxsim::IsLispDefined(first, L"getfilepathname"));
    AcApDocument* second = arxsim::NewDocument();
    EXPECT_TRUE(arxsim::IsLispDefined(second, L"GETFILEPATHNAME"));
    // Closing one drawing must not remove the definition from another, so the function is defined
    // per drawing.
    arxsim::CloseDocument(second);
    EXPECT_TRUE(arxsim::IsLispDefined(first, L"getfilepathname"));
    m_host.UnloadApp();
    EXPECT_FALSE(arxsim::IsLispDefined(first, L"getfilepathname"));
}

TEST_F(AppTest, EveryHandlerButExportPrintsBannerAndFeatureLine) {
    struct Case {
        const wchar_t* command;
        const char* feature;
        // True when the handler asks for a frame pick, so the test must queue an Escape or the
        // command would wait for input.
        bool picksFrame;
    };
    const Case cases[] = {
        {L"qev_InsertFrame", "\n图框插入功能!", false},    {L"qev_ModifyFrame", "\n修改图框功能!", true},
        {L"qev_InsertProc", "\n工艺卡插入功能!", true},    {L"qev_QuickPrint", "\n图框快速打印功能!", false},
        {L"qev_InsertWeld", "\n焊接信息插入功能!", true},  {L"qev_InsertDetail", "\n明细插入功能!", true},
        {L"qev_StatisticsHole", "\n孔径统计功能!", true}, {L"qev_DataSource", "\n数据库设置功能!", false},
        {L"qev_InsertProcNoTime", "\n工艺卡插入功能!", true},
    };
    for (const Case& c : cases) {
        // Cleared per case so that each find below sees only this command's output.
        sim::Transcript::Get().Clear();
        if (c.picksFrame) Script(L"cancel");  // Escape at the frame pick
        // These handlers open a dialog that must be closed by its title for the command to return.
        if (std::wstring(c.command) == L"qev_DataSource") Script(L"close 数据库连接");
        if (std::wstring(c.command) == L"qev_QuickPrint") Script(L"close 快速打印...");
        Command(c.command);
        std::string want = "\nOstrel出品(Ostrel CAD)(";
        EXPECT_NE(Transcript().find(want), std::string::npos) << win::ToUtf8(c.command);
        size_t slogan = Transcript().find(")\n专为ERP定制开发!");
        ASSERT_NE(slogan, std::string::npos);
        // The feature line must start right after the slogan; for example, a slogan at offset 40
        // puts the feature at 40 plus the slogan's byte length.
        EXPECT_EQ(Transcript().find(c.feature), slogan + std::string(")\n专为ERP定制开发!").size());
    }
    sim::Transcript::Get().Clear();
    // The export also stops at a prompt that needs an Escape.
    Script(L"cancel");
    Command(L"qev_ExportReport");
    EXPECT_EQ(Transcript().find("Ostrel出品"), std::string::npos);
}

TEST_F(AppTest, CommandLookupIgnoresCaseAndUnknownNamesAreReported) {
    Script(L"cancel");  // Escape at the frame pick
    Command(L"QEV_STATISTICSHOLE");
    EXPECT_NE(Transcript().find("孔径统计功能!"), std::string::npos);
    Script(L"cancel");
    // A leading underscore is still accepted and reaches the same handler, so the count rises to
    // two.
    Command(L"_qev_statisticshole");
    EXPECT_EQ(CountOf(Transcript(), "孔径统计功能!"), 2u);
    Command(L"qev_NoSuch");
    // The unknown name is reported in upper case.
    EXPECT_NE(Transcript().find("Unknown command \"QEV_NOSUCH\""), std::string::npos);
}

class LispTest : public PluginTest {
protected:
    void Put(const wchar_t* name, const wchar_t* text) {
        resbuf* rb = acutNewRb(RTSTR);
        // The string is allocated with malloc because acutRelRb frees the resbuf's string together
        // with the resbuf.
        rb->resval.rstring = static_cast<ACHAR*>(std::malloc((wcslen(text) + 1) * sizeof(ACHAR)));
        wcscpy(rb->resval.rstring, text);
        acedPutSym(name, rb);
        acutRelRb(rb);
    }
    std::wstring Get(const wchar_t* name) {
        resbuf* rb = nullptr;
        acedGetSym(name, &rb);
        // "<unset>" marks a missing or non-string symbol, so it cannot be confused with an empty
        // string.
        std::wstring v = rb && rb->restype == RTSTR ? rb->resval.rstring : L"<unset>";
        acutRelRb(rb);
        return v;
    }
};

TEST_F(LispTest, GetFilePathNameReturnsThePathAndMovesTheCurrentDirectory) {
    AcApDocument* doc = acDocManager->curDocument();
    SetCurrentDirectoryW(L"Z:\\");
    Put(L"filepathname", L"只读打开dwg文档,请选择图框...");
    // The type symbol is a string, yet it reaches the dialog as the integer flags checked below.
    Put(L"filepathtype", L"4");
    // The scripted navigator returns this path as the chosen file.
    Script(L"filenav Z:\\tmp\\part.dwg");
    EXPECT_EQ(arxsim::CallLisp(doc, L"getfilepathname"), RSRSLT);
    ASSERT_EQ(arxsim::FileNavDialogs().size(), 1u);
    EXPECT_EQ(arxsim::FileNavDialogs()[0].dialogName, L"OpenFileReadOnly");
    EXPECT_EQ(arxsim::FileNavDialogs()[0].flags, 4);
    EXPECT_EQ(Get(L"filepathname"), L"Z:\\tmp\\part.dwg");
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // The current directory moves to the folder of the chosen file, without the trailing
    // backslash.
    EXPECT_STREQ(cwd, L"Z:\\tmp");

    // Escape: the empty text, the directory unchanged; another title, no flags.
    Put(L"filepathname", L"选择文件");
    // Setting nil removes the symbol, so the dialog gets flags 0.
    acedPutSym(L"filepathtype", nullptr);
    arxsim::SetForceLispMessagePath(true);  // the message path behaves the same
    Script(L"cancel");
    EXPECT_EQ(arxsim::CallLisp(doc, L"getfilepathname"), RSRSLT);
    // With this title the dialog is opened under a different name than with the read-only title
    // above.
    EXPECT_EQ(arxsim::FileNavDialogs()[1].dialogName, L"Select File");
    EXPECT_EQ(arxsim::FileNavDialogs()[1].flags, 0);
    EXPECT_EQ(Get(L"filepathname"), L"");
    GetCurrentDirectoryW(MAX_PATH, cwd);
    EXPECT_STREQ(cwd, L"Z:\\tmp");
}

TEST_F(LispTest, AFileAtADrivesRootMakesTheRootCurrent) {
    AcApDocument* doc = acDocManager->curDocument();
    SetCurrentDirectoryW(L"Z:\\tmp");
    Put(L"filepathname", L"选择文件");
    Script(L"filenav Z:\\part.dwg");
    arxsim::CallLisp(doc, L"getfilepathname");
    EXPECT_EQ(Get(L"filepathname"), L"Z:\\part.dwg");
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // At a drive's root the backslash is kept, so "Z:\part.dwg" makes the current directory "Z:\".
    EXPECT_STREQ(cwd, L"Z:\\");
}

TEST_F(LispTest, SymbolsBelongToTheirDrawing) {
    AcApDocument* first = acDocManager->curDocument();
    Put(L"filepathname", L"first");
    AcApDocument* second = arxsim::NewDocument();
    Put(L"filepathname", L"second");
    // Makes the navigator fail, which the function treats like an Escape.
    Script(L"filenav error");
    arxsim::CallLisp(first, L"getfilepathname");
    // The result goes to the calling drawing, not to the current one, so the second's symbol is
    // untouched.
    EXPECT_EQ(Get(L"filepathname"), L"second");  // the current drawing is the second again
    arxsim::ActivateDocument(first);
    EXPECT_EQ(Get(L"filepathname"), L"");
    // The dialog title comes from the calling drawing's filepathname, not from the current
    // drawing's.
    EXPECT_EQ(arxsim::FileNavDialogs()[0].title, L"first");
    (void)second;
}

}  // namespace
