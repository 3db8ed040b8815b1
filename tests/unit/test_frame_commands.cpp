// The frame commands through the host: the frame pick and its check, the
// modeless-dialog registry with its close path and unload, and the export's
// selection.
#include <sstream>

#include "Commands.h"
#include "DialogRegistry.h"
#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arx/session.h"

namespace {

// A dialog kind in place of the process dialog: it records how the registry
// makes, shows and ends it.
class FakeDialog : public CWnd {
public:
    FakeDialog(CWnd* parent, HINSTANCE) : m_parent(parent) { ++s_made; }
    ~FakeDialog() override { ++s_freed; }
    BOOL Create(UINT templateId) {
        m_template = templateId;
        m_resources = AfxGetResourceHandle();
        return s_refuse ? FALSE : CreateBare(m_parent, L"fake dialog");
    }
    AcDbObjectId m_idFrame;
    CWnd* m_parent;
    UINT m_template = 0;
    HINSTANCE m_resources = nullptr;
    static int s_made, s_freed;
    static bool s_refuse;
};
int FakeDialog::s_made = 0;
int FakeDialog::s_freed = 0;
bool FakeDialog::s_refuse = false;
FakeDialog* g_pFake = nullptr;

class FrameCommandTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_db = acdbHostApplicationServices()->workingDatabase();
        m_frame = Reference(L"VOVI-A4P", 100, 100);
        m_other = Reference(L"OTHER", 200, 100);
        m_lower = Reference(L"ravo-v3", 300, 100);
        m_line = arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(50, 0, 0)));
    }
    // A reference of a block holding one 20 x 10 rectangle from its base point.
    AcDbObjectId Reference(const wchar_t* name, double x, double y) {
        AcDbObjectId block = arxsim::AddBlock(m_db, name);
        auto* rect = new AcDbPolyline();
        const double pts[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
        for (unsigned i = 0; i < 4; ++i) rect->addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        rect->setClosed(true);
        arxsim::AddToBlock(block, rect);
        return arxsim::InsertBlock(m_db, block, AcGePoint3d(x, y, 0));
    }
    // The fake takes the process dialog's slot until the unload at the
    // test's end, which ends it if open and empties every slot for the next
    // load to fill.
    void PlugFake() {
        FakeDialog::s_made = FakeDialog::s_freed = 0;
        FakeDialog::s_refuse = false;
        PlugModelessDialog(kDiaInsertProc, ModelessDialogPlug<FakeDialog, &g_pFake, 107>::Kind());
    }
    // Runs script lines through the host as a session would.
    void Session(const std::string& lines) {
        std::istringstream in(lines);
        std::string error;
        EXPECT_TRUE(m_host.RunScript(in, "test", error)) << error;
    }
    AcDbDatabase* m_db = nullptr;
    AcDbObjectId m_frame, m_other, m_lower, m_line;
};

TEST_F(FrameCommandTest, FramePickAcceptsOnlyTheFrameBlocks) {
    Session(
        "command qev_InsertProc\n"
        "pick 110,100\n"   // the VOVI-A4P frame
        "close #107\n"     // the dialog it opened; otherwise the next run only shows it again
        "command qev_InsertProc\n"
        "pick 210,100\n"   // another block
        "command qev_InsertProc\n"
        "pick 25,0\n"      // a line
        "command qev_InsertProc\n"
        "cancel\n"
        "command qev_InsertProc\n"
        "pick 310,110\n"   // ravo-v3: the name's case does not matter
        "command qev_ExportReport\n"
        "select-empty\n");
    std::string t = Transcript();
    std::vector<std::string> runs;
    for (size_t pos = t.find("Command: "); pos != std::string::npos;) {
        size_t next = t.find("Command: ", pos + 1);
        runs.push_back(t.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        pos = next;
    }
    ASSERT_EQ(runs.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NE(runs[i].find("\n工艺卡插入功能!\n选择工程图框: "), std::string::npos) << i;
    }
    EXPECT_EQ(runs[0].find("!!!"), std::string::npos);
    EXPECT_EQ(runs[0].find("物体"), std::string::npos);
    EXPECT_NE(runs[1].find("\n请选择正确的图框!!!"), std::string::npos);
    EXPECT_NE(runs[2].find("\n选择的物体不匹配!"), std::string::npos);
    EXPECT_NE(runs[3].find("\n没有选择物体!"), std::string::npos);
    EXPECT_EQ(runs[4].find("!!!"), std::string::npos);
    EXPECT_NE(runs[5].find("\n图框中不包含图块!"), std::string::npos);
    EXPECT_EQ(runs[5].find("Ostrel"), std::string::npos);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
    EXPECT_EQ(arxsim::DocumentLockCount(acDocManager->curDocument()), 0);
}

TEST_F(FrameCommandTest, IsFrameBlockNamesTheWrongBlock) {
    EXPECT_TRUE(IsFrameBlock(m_frame));
    EXPECT_TRUE(IsFrameBlock(m_lower));
    EXPECT_FALSE(IsFrameBlock(m_other));
    EXPECT_FALSE(IsFrameBlock(m_line));  // not a block: both messages
    EXPECT_NE(Transcript().find("\n选择的物体不是块!!!\n请选择正确的图框!!!"), std::string::npos);
}

AcDbObjectIdArray g_exported;
int g_exports = 0;
void RecordExport(AcDbObjectIdArray ids) {
    g_exported = ids;
    ++g_exports;
}

TEST_F(FrameCommandTest, ExportCollectsTheSelectedFrames) {
    PlugFramesExport(RecordExport);  // until the unload empties the slot
    g_exports = 0;
    size_t sets = arxsim::LiveSelectionSetCount();
    Session("command qev_ExportReport\nselect-all\n");
    EXPECT_EQ(Transcript().find("图框中不包含图块"), std::string::npos);
    // Only the frames pass the filter (the block name in any case), in the selection's order.
    EXPECT_EQ(g_exports, 1);
    ASSERT_EQ(g_exported.length(), 2);
    EXPECT_EQ(g_exported[0], m_frame);
    EXPECT_EQ(g_exported[1], m_lower);
    Session("command qev_ExportReport\nselect-picks 210,100\n");  // OTHER does not pass the filter
    EXPECT_NE(Transcript().find("\n图框中不包含图块!"), std::string::npos);
    EXPECT_EQ(g_exports, 1);  // nothing exported without a frame
    EXPECT_EQ(arxsim::LiveSelectionSetCount(), sets);
}

TEST_F(FrameCommandTest, DialogIsMadeOnceWithItsFrameAndShownAgain) {
    PlugFake();
    Session("command qev_InsertProc\npick 110,100\n");
    ASSERT_NE(g_pFake, nullptr);
    EXPECT_EQ(g_pFake->m_idFrame, m_frame);
    EXPECT_EQ(g_pFake->m_template, 107u);
    EXPECT_EQ(g_pFake->m_parent, acedGetAcadFrame());
    EXPECT_EQ(g_pFake->m_resources, AfxGetInstanceHandle());  // the plug-in's resources at creation
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);              // and the host's again afterwards
    EXPECT_TRUE(g_pFake->IsWindowVisible());
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);  // the frame was closed before the dialog got it

    // A second run shows the same dialog without a pick; it keeps its frame.
    FakeDialog* first = g_pFake;
    first->ShowWindow(SW_HIDE);
    size_t prompts = CountOf(Transcript(), "选择工程图框");
    Session("command qev_InsertProc\n");
    EXPECT_EQ(g_pFake, first);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(CountOf(Transcript(), "选择工程图框"), prompts);
    EXPECT_EQ(FakeDialog::s_made, 1);

    // Its close path: hidden, destroyed, pointer cleared, object freed.
    HWND hwnd = first->GetSafeHwnd();
    EndModelessDialog(g_pFake);
    EXPECT_EQ(g_pFake, nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(FakeDialog::s_freed, 1);
    Session("command qev_InsertProc\npick 110,100\n");  // a new pick, a new dialog
    EXPECT_EQ(FakeDialog::s_made, 2);
}

TEST_F(FrameCommandTest, RefusedTemplateShowsNothingAndTheNextRunStartsAfresh) {
    PlugFake();
    FakeDialog::s_refuse = true;
    Session("command qev_InsertProc\npick 110,100\n");
    EXPECT_EQ(g_pFake, nullptr);
    EXPECT_EQ(FakeDialog::s_made, 1);
    EXPECT_EQ(FakeDialog::s_freed, 1);
    FakeDialog::s_refuse = false;
    Session("command qev_InsertProc\npick 110,100\n");  // picks again
    ASSERT_NE(g_pFake, nullptr);
    EXPECT_EQ(CountOf(Transcript(), "选择工程图框"), 2u);
}

TEST_F(FrameCommandTest, WrongFrameOpensNoDialog) {
    PlugFake();
    Session("command qev_InsertProc\npick 210,100\ncommand qev_InsertProc\ncancel\n");
    EXPECT_EQ(g_pFake, nullptr);
    EXPECT_EQ(FakeDialog::s_made, 0);
}

TEST_F(FrameCommandTest, UnloadEndsTheOpenDialog) {
    PlugFake();
    Session("command qev_InsertProc\npick 110,100\n");
    ASSERT_NE(g_pFake, nullptr);
    HWND hwnd = g_pFake->GetSafeHwnd();
    m_host.UnloadApp();  // would record a window left alive otherwise
    EXPECT_EQ(g_pFake, nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(FakeDialog::s_freed, 1);
}

TEST_F(FrameCommandTest, DialogOfAClosedDrawingShowsWithoutOpeningItsFrame) {
    PlugFake();
    Session("command qev_InsertProc\npick 110,100\n");
    ASSERT_NE(g_pFake, nullptr);
    AcApDocument* first = acDocManager->curDocument();
    arxsim::NewDocument();
    arxsim::CloseDocument(first);
    Session("command qev_InsertProc\n");  // shown again, no pick
    AcDbBlockReference* ref = nullptr;
    EXPECT_EQ(acdbOpenObject(ref, g_pFake->m_idFrame, AcDb::kForRead), Acad::eInvalidObjectId);
}

}  // namespace
