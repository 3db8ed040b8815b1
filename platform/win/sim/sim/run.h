// The run: all stand-in state of one session or one test. Creating a Run
// resets every module (they must have been started: sim/modules.h; a Run
// throws std::logic_error otherwise); Finish runs the end-of-run checks.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "sim/diag.h"

namespace sim {

struct DriveMapping {
    std::string linuxRoot;   // Linux folder the drive letter maps to
    bool remote = false;
    std::wstring uncName;    // "\\server\share" for remote drives
};

// A printer of the print spooler: its papers in driver order, sizes in
// millimetres as the paper stands (portrait).
struct PaperFixture {
    std::wstring name;
    double widthMm = 0, heightMm = 0;
};
struct PrinterFixture {
    std::wstring name;
    std::vector<PaperFixture> papers;
    size_t defaultPaper = 0;
};
// One printer that writes PDF, with the ISO papers a drawing office uses.
std::vector<PrinterFixture> DefaultPrinters();
// A folder of this machine shared on the network.
struct ShareFixture {
    std::wstring name;
    unsigned long type = 0;   // 0: a disk share; 0x80000000 marks the special (administrative) ones
    std::wstring path;        // local Windows path, e.g. "C:\\data"
};

struct RunSettings {
    unsigned ansiCodePage = 936;
    std::map<wchar_t, DriveMapping> drives;   // upper-case letter -> folder; Z: is added as "/"
    unsigned long long clockStartMs = 1000000;
    // The wall clock's start, local time, and its offset from UTC. Tests keep
    // this pinned default; a program run for a user takes the machine's clock
    // (UseMachineClock) unless told to pin it (PinWallClock).
    std::string wallClockStart = "2024-03-05 09:07:02";
    int timeZoneMinutes = 8 * 60;
    std::wstring appTitle = L"qevhost";
    std::vector<PrinterFixture> printers = DefaultPrinters();
    std::string spoolFolder;  // Linux folder of printer jobs; empty: a folder of the run's own
    std::wstring computerName = L"PC";
    std::vector<ShareFixture> shares;
    unsigned sharePageSize = 0;                 // shares per enumeration batch; 0: all at once
    std::map<std::string, std::string> values;  // further named settings of later modules
    // A program run for a user (qevhost, the settings program) ends at the
    // first step it refuses or cannot take: refused input, a question the
    // next line does not answer (a message box included, or one answered
    // with a button it does not offer), any other Misuse. Nothing that step
    // would lead to happens: no later step, no save, no commit. Called with
    // the Misuse recorded; it does not return (EndRunAtMisuse). Tests leave
    // it empty: the stand-in then goes on as the nearest legal case and the
    // test checks the Misuse.
    std::function<void()> endAtMisuse;
};

// Modules hook into the run: reset at the start, checks at the end. Each
// module registers its hooks when it starts (sim/modules.h).
struct ModuleHooks {
    std::string name;
    std::function<void()> reset;
    std::function<void()> finish;  // records Misuse entries for what is left over
};
void RegisterModuleHooks(const ModuleHooks& hooks);

class Run {
public:
    explicit Run(RunSettings settings = RunSettings());
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Runs the end checks once; returns the Misuse entries not expected.
    std::vector<DiagEntry> Finish();
    static Run* Current();
    RunSettings& Settings() { return m_settings; }

private:
    RunSettings m_settings;
    bool m_finished = false;
};

// Settings of the current run (defaults when no run exists).
RunSettings& Settings();

// Ends the program now, as at a failed step: the transcript's last line
// ended, each unexpected Misuse on standard error as "PREFIX: line N: TEXT
// [module/code]", exit status 1. Nothing else runs: no destructor, no
// pending commit, no end-of-run check.
[[noreturn]] void EndRunAtMisuse(const std::string& prefix);

// Starts the wall clock at the machine's local date and time now, with the
// machine's offset from UTC.
void UseMachineClock(RunSettings& settings);
// Pins the wall clock at TEXT, "YYYY-MM-DDTHH:MM:SS" (a space for the T will
// do); false, changing nothing, when TEXT is no such date and time.
bool PinWallClock(RunSettings& settings, const std::string& text);

// What modules compare between the start and the end of one top-level
// dispatch of the host (open objects, selection sets, connections, ...).
// `end` gets the dispatch's name for its messages.
struct DispatchCheck {
    std::function<void()> begin;
    std::function<void(const std::string& what)> end;
};
void RegisterDispatchCheck(const DispatchCheck& check);
void BeginDispatchChecks();
void EndDispatchChecks(const std::string& what);

// One counter for every handle, id and name that must never be reused.
unsigned long long NewHandleValue();

}  // namespace sim
