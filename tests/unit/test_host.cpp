// Session scripts: verbs, errors naming their line, and left-over input.
#include <filesystem>
#include <sstream>

#include "TestRun.h"

namespace {

// Each test hands script text to the host under the source name "test". A failing run returns
// false and fills the error, which names the script line where the run stopped.
class HostTest : public PluginTest {
protected:
    bool Run(const std::string& text, std::string& error) {
        std::istringstream in(text);
        return m_host.RunScript(in, "test", error);
    }
};

TEST_F(HostTest, ScriptErrorsNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"# comment\n\nfrobnicate x\n", "line 3: unknown verb 'frobnicate'"},
        {"point 1,2\n", "line 1: 'point' answers a question, but nothing is asking here"},
        {"point 1\n", "line 1: 'point' needs X,Y[,Z]"},
        {"msgbox maybe\n", "line 1: 'msgbox' takes ok|cancel|yes|no"},
        {"command\n", "line 1: 'command' needs an argument"},
        {"lisp nosuch\n", "line 1: no LISP function 'nosuch'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Run(c.script, error)) << c.script;
        EXPECT_EQ(error, c.error);
        // Resets the shared script state between cases, since a run that stops early may leave
        // lines unread.
        sim::Script::Get().Clear();
    }
}

TEST_F(HostTest, CommandsRunAndUnknownOnesPrintTheHostLine) {
    std::string error;
    // An unknown command does not fail the run. The host prints its "Unknown command" line and
    // carries on, so the script still returns true.
    EXPECT_TRUE(Run("command qev_DataSource\nclose 数据库连接\ncommand nosuch\n", error)) << error;
    EXPECT_NE(Transcript().find("数据库设置功能!"), std::string::npos);
    EXPECT_NE(Transcript().find("Unknown command \"NOSUCH\""), std::string::npos);
}

// A drawing that cannot be opened ends the run at its line: the save after
// it never writes the drawing the host still holds over the file.
TEST_F(HostTest, ADrawingNotOpenedEndsTheRunBeforeTheSave) {
    TempFolder folder;
    const std::string damaged = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\none\n";
    folder.WriteBytes("damaged.dxf", damaged);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"damaged.dxf", "eBadDwgFile: line 8: group 10 needs a number, not 'one'"},
        {"missing.dxf", "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = win::ToUtf8(folder.Path(win::FromUtf8(c.name)));
        std::string error;
        EXPECT_FALSE(Run("open " + path + "\nsave " + path + "\n", error));
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("[host/drawing-not-opened]"), std::string::npos) << error;
        EXPECT_NE(Transcript().find("[drawing not opened: " + path + "] " + c.reason), std::string::npos);
        sim::Script::Get().Clear();
    }
    // Each of the two failed opens is expected to report one "drawing-not-opened" misuse, so the
    // check is called once per case.
    for (size_t i = 0; i < std::size(cases); ++i) sim::ExpectMisuse("drawing-not-opened");
    EXPECT_EQ(folder.ReadBytes("damaged.dxf"), damaged);
    EXPECT_FALSE(std::filesystem::exists(folder.Linux() + "/missing.dxf"));
}

}  // namespace
