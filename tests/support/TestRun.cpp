#include "TestRun.h"

#include "arx/session.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt);
extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, void*);

void RunTest::TearDown() {
    std::vector<sim::DiagEntry> misuses = m_run.Finish();
    for (const sim::DiagEntry& e : misuses) ADD_FAILURE() << sim::FormatDiag(e);
}

void PluginTest::SetUp() {
    arxsim::NewDocument();
    std::string error;
    std::wstring modulePath = win::ToWindowsPath(m_pluginFolder + "/UdqevCad.arx");
    ASSERT_TRUE(m_host.LoadLinked(acrxEntryPoint, modulePath, DllMain, error)) << error;
    m_host.StartApp();
}

void PluginTest::TearDown() {
    m_host.UnloadApp();
    RunTest::TearDown();
}

void PluginTest::Command(const std::wstring& name) {
    arxsim::BeginDispatch();
    arxsim::RunCommand(name);
    arxsim::EndDispatch("command");
}

size_t CountOf(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + needle.size()))
        ++n;
    return n;
}
