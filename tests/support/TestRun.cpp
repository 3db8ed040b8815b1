/*
 * Runs tests against the simulated host. RunTest::TearDown turns the run's misuses into failures.
 * PluginTest gives each test a new document and a private plug-in folder copied from the shipped
 * support files, loads the plug-in from there and unloads it afterwards. TempFolder maps a fresh
 * temporary folder to a drive letter, and Output and CountOf capture shell output and count
 * matches.
 */
#include "TestRun.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "arx/session.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt);
extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, void*);

// Each misuse becomes a non-fatal failure, so all of them are reported, not just the first.
void RunTest::TearDown() {
    std::vector<sim::DiagEntry> misuses = m_run.Finish();
    for (const sim::DiagEntry& e : misuses) ADD_FAILURE() << sim::FormatDiag(e);
}

void PluginTest::SetUp() {
    arxsim::NewDocument();
    // Each test gets its own plug-in folder, installed from the shipped files,
    // so tests that write its ini files neither change them nor meet, and no
    // earlier run's writes reach a test.
    m_pluginFolder = std::make_unique<TempFolder>(L'P');
    // Only regular files are copied, not subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(QEV_SOURCE_DIR "/support"))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), m_pluginFolder->Linux() + "/" + entry.path().filename().string());
    LoadPlugin();
}

void PluginTest::LoadPlugin() {
    std::string error;
    std::wstring modulePath = m_pluginFolder->Path(L"UdqevCad.arx");
    // ASSERT_TRUE leaves this function with the loader's error when linking fails, so StartApp
    // runs only on a linked module.
    ASSERT_TRUE(m_host.LoadLinked(acrxEntryPoint, modulePath, DllMain, error)) << error;
    m_host.StartApp();
}

void PluginTest::TearDown() {
    // The app is unloaded before the run finishes, so misuses during unloading are collected too.
    m_host.UnloadApp();
    RunTest::TearDown();
}

void PluginTest::Command(const std::wstring& name) {
    arxsim::BeginDispatch();
    arxsim::RunCommand(name);
    arxsim::EndDispatch("command");
}

std::string Output(const std::string& command) {
    std::string out;
    // pclose is the deleter. A failed popen leaves the pipe null and the output empty, and reading
    // goes on in chunks until end of file.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buf[4096];
    while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
    return out;
}

size_t CountOf(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    // The search resumes after each match, so matches never overlap: "aa" in "aaaa" counts 2.
    for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + needle.size()))
        ++n;
    return n;
}

TempFolder::TempFolder(wchar_t drive) : m_drive(drive) {
    // The process id and a counter shared by all instances make each name unique, and remove_all
    // clears a leftover with the same name.
    static std::atomic<int> counter{0};
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("qevtest-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    m_linux = dir.string();
    // The drive letter now points at this folder, replacing any earlier mapping of that letter.
    sim::Settings().drives[drive] = {m_linux, false, L""};
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error-code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_linux, ec);
}

// Gives the simulated Windows path, e.g. drive 'P' and "UdqevCad.arx" give P:\UdqevCad.arx, while
// ReadBytes and WriteBytes use the real folder.
std::wstring TempFolder::Path(const std::wstring& name) const { return std::wstring(1, m_drive) + L":\\" + name; }

std::string TempFolder::ReadBytes(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(m_linux + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void TempFolder::WriteBytes(const std::string& name, const std::string& bytes) const {
    // Replaces any existing file with that name.
    std::ofstream(m_linux + "/" + name, std::ios::binary) << bytes;
}

// Copies the MFC map into an ordered std::map, so tests can compare its contents whatever order
// GetNextAssoc visits them in.
std::map<std::wstring, std::wstring> MapContents(const CMapStringToString& map) {
    std::map<std::wstring, std::wstring> out;
    POSITION pos = map.GetStartPosition();
    while (pos) {
        CString key, value;
        map.GetNextAssoc(pos, key, value);
        out[key.GetString()] = value.GetString();
    }
    return out;
}
