// Test fixtures: a fresh stand-in run per test, checked at its end, and the
// plug-in linked into the test binary, loaded as the host would load it.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "afx/afx.h"

#include "host/Host.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "sim/transcript.h"
#include "win/unicode.h"

// A fresh folder for one test, mapped to a drive letter of the current run
// and removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(wchar_t drive = L'F');
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Linux() const { return m_linux; }
    // The Windows path of a name in the folder ("F:\name").
    std::wstring Path(const std::wstring& name = L"") const;
    // Raw bytes of a file in the folder ("" when missing), and writing them.
    std::string ReadBytes(const std::string& name) const;
    void WriteBytes(const std::string& name, const std::string& bytes) const;

private:
    std::string m_linux;
    wchar_t m_drive;
};

// A module in the process's module list for one test: the list belongs to
// the process, not to a run, so the guard takes the module out again however
// the test ends.
class TestModule {
public:
    explicit TestModule(const std::wstring& windowsPath) : m_module(win::RegisterModule(windowsPath)) {}
    ~TestModule() { win::UnregisterModule(m_module); }
    TestModule(const TestModule&) = delete;
    TestModule& operator=(const TestModule&) = delete;
    operator HMODULE() const { return m_module; }

private:
    HMODULE m_module;
};

// A test with its own run; any misuse not declared expected fails it.
class RunTest : public ::testing::Test {
protected:
    void TearDown() override;
    std::string Transcript() const { return sim::Transcript::Get().Text(); }
    void Script(const std::wstring& line) { sim::Script::Get().PushLine(line); }
    sim::Run m_run;
};

// A run with the plug-in loaded and one new drawing open.
class PluginTest : public RunTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the plug-in from its folder as the host does (SetUp's load; a
    // test that unloaded it may load it again).
    void LoadPlugin();
    // Runs a command as typed on the command line, as one host dispatch.
    void Command(const std::wstring& name);
    // The plug-in's folder (drive P:), a copy of the installed one.
    const TempFolder& PluginFolder() const { return *m_pluginFolder; }
    std::unique_ptr<TempFolder> m_pluginFolder;
    host::Host m_host;
};


// What a shell command writes to standard output (the outside readers:
// pdfinfo, pdftotext).
std::string Output(const std::string& command);

// Counts non-overlapping occurrences of `needle`.
size_t CountOf(const std::string& haystack, const std::string& needle);

// The entries of a CString map, for comparing with an expected table.
std::map<std::wstring, std::wstring> MapContents(const CMapStringToString& map);
