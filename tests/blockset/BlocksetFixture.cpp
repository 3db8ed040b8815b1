/*
 * Gives each test its own temporary program folder and tears it down afterwards. SetUp copies the
 * shipped Config.ini and the error library into the folder, points the executable path at it, and
 * then builds the application and its two forms. TearDown stops workers, frees the application,
 * and clears the form globals. It then turns any recorded misuse into a test failure and deletes
 * the folder. Every file helper resolves names through Path against that folder.
 */
#include "BlocksetFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "win/windows.h"

// The files and the executable path must be in place before CreateForm and Show. The first test
// expects the column list to be filled as soon as SetUp returns.
void BlocksetTest::SetUp() {
    char tmpl[] = "/tmp/qevblockset-XXXXXX";
    // mkdtemp rewrites the six X's in place, which is why the template is a writable array, and it
    // creates the folder.
    m_folder = mkdtemp(tmpl);
    std::filesystem::copy_file(std::string(QEV_SOURCE_DIR) + "/support/Config.ini", Path("Config.ini"));
    InstallFaultBook(FAULTBOOK_DLL);
    win::SetExecutablePath(win::ToWindowsPath(Path("Blockset.exe")));
    m_app = new TApplication();
    Application->Initialize();
    Application->CreateForm(FBlockset);
    Application->CreateForm(FShowPic);
    FBlockset->Show();
}

void BlocksetTest::TearDown() {
    vclsim::EndWorkers();
    delete m_app;
    FBlockset = nullptr;
    FShowPic = nullptr;
    FProcessDlg = nullptr;
    // Collected after the forms are gone, so misuses during their teardown count too.
    std::vector<sim::DiagEntry> misuses = m_run.Finish();
    for (const sim::DiagEntry& e : misuses) ADD_FAILURE() << sim::FormatDiag(e);
    std::error_code ec;
    // Restores owner rights that a test may have removed. The error_code overloads keep a missing
    // file or folder from throwing.
    std::filesystem::permissions(Path("Config.ini"), std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_folder, ec);
}

std::string BlocksetTest::ReadFile(const std::string& name) const {
    // Read in binary so that CR LF pairs and encoding bytes come back exactly, as the
    // byte-for-byte comparisons need.
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BlocksetTest::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
}

void BlocksetTest::InstallFaultBook(const std::string& from) const {
    std::error_code ec;
    std::filesystem::remove(Path("FaultBook.dll"), ec);
    // An empty path leaves the folder without the library.
    if (!from.empty()) std::filesystem::copy_file(from, Path("FaultBook.dll"));
}

void BlocksetTest::SelectColumn(const std::wstring& tab, int column) {
    // Both lines are only queued; nothing happens until RunApp.
    Script(L"click-tab FBlockset PageControl1 " + tab);
    Script(L"choose FBlockset ListBox1 #" + std::to_wstring(column));
}

void BlocksetTest::Edit(const std::wstring& edit, const std::wstring& text) {
    Script(L"click FBlockset " + edit);
    Script(L"settext FBlockset " + edit + L" \"" + text + L"\"");
}

void BlocksetTest::Save() { Script(L"click FBlockset Bt_Save"); }

size_t CountOf(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    // Matches never overlap, because the search resumes past each match: "aa" in "aaaa" counts 2.
    // needle must not be empty.
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size())) ++n;
    return n;
}
