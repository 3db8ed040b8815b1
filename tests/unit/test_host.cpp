// Session scripts: verbs, errors naming their line, and left-over input.
#include <sstream>

#include "TestRun.h"

namespace {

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
        sim::Script::Get().Clear();
    }
}

TEST_F(HostTest, CommandsRunAndUnknownOnesPrintTheHostLine) {
    std::string error;
    EXPECT_TRUE(Run("command qev_DataSource\nclose 数据库连接\ncommand nosuch\n", error)) << error;
    EXPECT_NE(Transcript().find("数据库设置功能!"), std::string::npos);
    EXPECT_NE(Transcript().find("Unknown command \"NOSUCH\""), std::string::npos);
}

}  // namespace
