// qevhost [--module FILE] [--drawing FILE] [--drive X=DIR]... [--server NAME=DIR]...
//         [--printer NAME=PAPER:WxH[,PAPER:WxH...]]... [--spool DIR] [--plot-log FILE] [--out DIR]
//         [--computer NAME] [--share NAME=PATH]... [--net-drive X=\\SERVER\SHARE=DIR]...
//         [--clock YYYY-MM-DDTHH:MM:SS] [SCRIPT]
// Loads the plug-in, runs the session script (standard input when none is
// named) and writes the command-line transcript to standard output. The
// dates it writes are today's unless --clock pins the start of the run.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "ado/adosim.h"
#include "arx/plotsim.h"
#include "excel/excelsim.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/transcript.h"
#include "win/unicode.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: qevhost [--module FILE] [--drawing FILE] [--drive X=DIR]... [--server NAME=DIR]...\n"
                 "               [--printer NAME=PAPER:WxH[,PAPER:WxH...]]... [--spool DIR] [--plot-log FILE]\n"
                 "               [--out DIR] [--computer NAME] [--share NAME=PATH]...\n"
                 "               [--net-drive X=\\\\SERVER\\SHARE=DIR]... [--clock YYYY-MM-DDTHH:MM:SS]\n"
                 "               [SCRIPT]\n");
    return 2;
}

std::string DefaultModule() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, n) : std::string();
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    return dir + "/../plugin/UdqevCad.arx";
}

// "NAME=A3:297x420,A4:210x297": a printer and its papers in millimetres,
// the first paper its default.
bool ParsePrinter(const std::string& spec, sim::PrinterFixture& printer) {
    size_t eq = spec.find('=');
    if (eq == 0 || eq == std::string::npos) return false;
    printer.name = win::FromUtf8(spec.substr(0, eq));
    std::string rest = spec.substr(eq + 1);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t comma = rest.find(',', start);
        std::string one = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t colon = one.rfind(':');
        double w = 0, h = 0;
        char x = 0, tail = 0;
        if (colon == 0 || colon == std::string::npos ||
            std::sscanf(one.c_str() + colon + 1, "%lf%c%lf%c", &w, &x, &h, &tail) != 3 || x != 'x' || !(w > 0) || !(h > 0))
            return false;
        printer.papers.push_back({win::FromUtf8(one.substr(0, colon)), w, h});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !printer.papers.empty();
}

// A folder named on the command line, absolute: a drive's root and the
// output folders show as the drive's paths, not as the machine's.
std::string AbsoluteFolder(const std::string& folder) {
    std::string path = std::filesystem::absolute(folder).lexically_normal().string();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    std::string module = DefaultModule();
    std::string drawing;
    std::string scriptPath;
    std::string plotLogPath;
    sim::RunSettings settings;
    bool printersGiven = false;
    settings.values[excelsim::kOutputFolderSetting] = AbsoluteFolder(".");
    settings.values[excelsim::kAutomationLogSetting] = "off";  // nothing reads it here
    sim::UseMachineClock(settings);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--module" && i + 1 < argc) {
            module = argv[++i];
        } else if (arg == "--drawing" && i + 1 < argc) {
            drawing = argv[++i];
        } else if (arg == "--drive" && i + 1 < argc) {
            std::string spec = argv[++i];
            if (spec.size() < 3 || spec[1] != '=' || !std::isalpha(static_cast<unsigned char>(spec[0])))
                return Usage();
            settings.drives[win::AsciiUpper(static_cast<wchar_t>(spec[0]))] =
                sim::DriveMapping{AbsoluteFolder(spec.substr(2)), false, L""};
        } else if (arg == "--out" && i + 1 < argc) {
            // Where workbooks left open in the spreadsheet application are written.
            settings.values[excelsim::kOutputFolderSetting] = AbsoluteFolder(argv[++i]);
        } else if (arg == "--computer" && i + 1 < argc) {
            settings.computerName = win::FromUtf8(argv[++i]);
        } else if (arg == "--share" && i + 1 < argc) {
            // A disk share of this machine: its name and local Windows path.
            std::wstring spec = win::FromUtf8(argv[++i]);
            size_t eq = spec.find(L'=');
            if (eq == 0 || eq == std::wstring::npos || eq + 1 == spec.size()) return Usage();
            settings.shares.push_back({spec.substr(0, eq), 0, spec.substr(eq + 1)});
        } else if (arg == "--net-drive" && i + 1 < argc) {
            // A drive letter mapped to a server's share, served from DIR.
            std::string spec = argv[++i];
            size_t eq = spec.find('=', 2);
            if (spec.size() < 3 || spec[1] != '=' || !std::isalpha(static_cast<unsigned char>(spec[0])) ||
                eq == std::string::npos || spec.compare(2, 2, "\\\\") != 0 || eq + 1 == spec.size())
                return Usage();
            settings.drives[static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(spec[0])))] =
                sim::DriveMapping{AbsoluteFolder(spec.substr(eq + 1)), true, win::FromUtf8(spec.substr(2, eq - 2))};
        } else if (arg == "--server" && i + 1 < argc) {
            // The databases of server NAME are the files DIR/<catalog>.db, or
            // those of the PostgreSQL server postgresql://HOST:PORT.
            std::string spec = argv[++i];
            size_t eq = spec.find('=');
            if (eq == 0 || eq == std::string::npos || eq + 1 == spec.size()) return Usage();
            adosim::AddServer(settings, spec.substr(0, eq), spec.substr(eq + 1));
        } else if (arg == "--printer" && i + 1 < argc) {
            // The first printer named replaces the default one.
            sim::PrinterFixture printer;
            if (!ParsePrinter(argv[++i], printer)) return Usage();
            if (!printersGiven) settings.printers.clear();
            printersGiven = true;
            settings.printers.push_back(printer);
        } else if (arg == "--spool" && i + 1 < argc) {
            // Kept absolute: the jobs' files are named by their Windows form.
            settings.spoolFolder = AbsoluteFolder(argv[++i]);
        } else if (arg == "--clock" && i + 1 < argc) {
            // Pinned, so a session's transcript is the same on every run.
            if (!sim::PinWallClock(settings, argv[++i])) return Usage();
        } else if (arg == "--plot-log" && i + 1 < argc) {
            plotLogPath = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage();
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else {
            return Usage();
        }
    }

    std::string origin = scriptPath.empty() ? "<stdin>" : scriptPath;
    // The run ends at the first step refused: nothing that step leads to happens.
    settings.endAtMisuse = [origin] { sim::EndRunAtMisuse("qevhost: " + origin); };
    host::StartPlatform();
    sim::Run run(settings);
    sim::Transcript::Get().SetSink(stdout);
    // The plot log: one line per PLOT job, written as each job ends.
    std::FILE* plotLog = nullptr;
    if (!plotLogPath.empty()) {
        plotLog = std::fopen(plotLogPath.c_str(), "w");
        if (!plotLog) {
            std::fprintf(stderr, "qevhost: cannot write the plot log %s\n", plotLogPath.c_str());
            return 2;
        }
        arxsim::SetPlotLogSink([plotLog](const arxsim::PlotJob& job) {
            std::fprintf(plotLog, "%s\n", arxsim::FormatPlotJob(job).c_str());
            std::fflush(plotLog);
        });
    }
    struct CloseLog {
        std::FILE*& file;
        ~CloseLog() {
            arxsim::SetPlotLogSink(nullptr);
            if (file) std::fclose(file);
        }
    } closeLog{plotLog};
    host::Host qevhost;
    std::string error;
    if (drawing.empty()) {
        arxsim::NewDocument();
    } else if (!host::Host::OpenDrawing(win::ScriptFilePath(win::FromUtf8(drawing)), error)) {
        std::fprintf(stderr, "qevhost: cannot open the drawing %s: %s\n", drawing.c_str(), error.c_str());
        return 2;
    }
    if (!qevhost.LoadModule(module, error)) {
        std::fprintf(stderr, "qevhost: %s\n", error.c_str());
        return 2;
    }
    qevhost.StartApp();

    bool ok;
    if (scriptPath.empty()) {
        ok = qevhost.RunScript(std::cin, origin, error);
    } else {
        std::ifstream in(scriptPath);
        if (!in) {
            std::fprintf(stderr, "qevhost: cannot read script %s\n", scriptPath.c_str());
            return 2;
        }
        ok = qevhost.RunScript(in, origin, error);
    }
    // The script is over: the end checks tell all they find, not only the first.
    run.Settings().endAtMisuse = nullptr;
    std::fputs("\n", stdout);
    if (!ok) {
        std::fprintf(stderr, "qevhost: %s: %s\n", origin.c_str(), error.c_str());
        return 1;
    }
    qevhost.UnloadApp();
    std::vector<sim::DiagEntry> misuses = run.Finish();
    if (!misuses.empty()) {
        for (const sim::DiagEntry& e : misuses) std::fprintf(stderr, "qevhost: %s: %s\n", origin.c_str(), sim::FormatDiag(e).c_str());
        return 1;
    }
    return 0;
}
