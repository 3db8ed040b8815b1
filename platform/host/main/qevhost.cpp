// qevhost [--module FILE] [--drawing FILE] [--drive X=DIR]... [--server NAME=DIR]...
//         [--printer NAME=PAPER:WxH[,PAPER:WxH...]]... [--spool DIR] [--plot-log FILE] [--out DIR]
//         [--computer NAME] [--share NAME=PATH]... [--net-drive X=\\SERVER\SHARE=DIR]...
//         [--clock YYYY-MM-DDTHH:MM:SS] [SCRIPT]
// Loads the plug-in, runs the session script (standard input when none is
// named) and writes the command-line transcript to standard output. The
// dates it writes are today's unless --clock pins the start of the run.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "ado/adosim.h"
#include "arx/plotsim.h"
#include "excel/excelsim.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "sim/commandline.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/transcript.h"
#include "win/unicode.h"

namespace {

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

// "NAME=REST" with neither side empty.
bool SplitAtEquals(const std::string& spec, std::string& name, std::string& rest) {
    size_t eq = spec.find('=');
    if (eq == 0 || eq == std::string::npos || eq + 1 == spec.size()) return false;
    name = spec.substr(0, eq);
    rest = spec.substr(eq + 1);
    return true;
}

// "X=REST": a drive letter, upper-cased, and what it maps to.
bool SplitDrive(const std::string& spec, wchar_t& letter, std::string& rest) {
    if (spec.size() < 3 || spec[1] != '=' || !std::isalpha(static_cast<unsigned char>(spec[0]))) return false;
    letter = win::AsciiUpper(static_cast<wchar_t>(spec[0]));
    rest = spec.substr(2);
    return true;
}

// What the command line gives a session.
struct Options {
    std::string module = DefaultModule();
    std::string drawing, scriptPath, plotLogPath;
    sim::RunSettings settings;
};

// -1 when the session is to run with OPTIONS, else the exit status.
int ReadCommandLine(int argc, char** argv, Options& o) {
    sim::RunSettings& settings = o.settings;
    settings.values[excelsim::kOutputFolderSetting] = AbsoluteFolder(".");
    settings.values[excelsim::kAutomationLogSetting] = "off";  // nothing reads it here
    sim::UseMachineClock(settings);
    bool printersGiven = false;
    using Line = sim::CommandLine;
    Line line("qevhost", "Loads the plug-in, runs the session script (standard input when none is named) and writes\n"
                         "the command-line transcript to standard output.");
    line.Option("--module", "FILE", "the plug-in (default ../plugin/UdqevCad.arx beside qevhost)", Line::Into(o.module))
        .Option("--drawing", "FILE", "the drawing opened first (default a new one)", Line::Into(o.drawing))
        .Option("--drive", "X=DIR", "maps drive X: to the folder DIR",
                [&settings](const std::string& v) {
                    wchar_t letter = 0;
                    std::string dir;
                    if (!SplitDrive(v, letter, dir)) return false;
                    settings.drives[letter] = sim::DriveMapping{AbsoluteFolder(dir), false, L""};
                    return true;
                }, Line::kRepeated)
        .Option("--server", "NAME=DIR", "server NAME: its catalogs are DIR/<catalog>.db (or postgresql://HOST:PORT)",
                [&settings](const std::string& v) {
                    std::string name, where;
                    if (!SplitAtEquals(v, name, where)) return false;
                    adosim::AddServer(settings, name, where);
                    return true;
                }, Line::kRepeated)
        .Option("--printer", "NAME=PAPER:WxH[,PAPER:WxH...]",
                "a printer and its papers in millimetres; the first replaces the default printer",
                [&settings, &printersGiven](const std::string& v) {
                    sim::PrinterFixture printer;
                    if (!ParsePrinter(v, printer)) return false;
                    if (!printersGiven) settings.printers.clear();
                    printersGiven = true;
                    settings.printers.push_back(printer);
                    return true;
                }, Line::kRepeated)
        // Kept absolute: the jobs' files are named by their Windows form.
        .Option("--spool", "DIR", "the folder of printer jobs",
                [&settings](const std::string& v) {
                    settings.spoolFolder = AbsoluteFolder(v);
                    return true;
                })
        .Option("--plot-log", "FILE", "writes one line per PLOT job", Line::Into(o.plotLogPath))
        .Option("--out", "DIR", "where workbooks left open are written (default the working folder)",
                [&settings](const std::string& v) {
                    settings.values[excelsim::kOutputFolderSetting] = AbsoluteFolder(v);
                    return true;
                })
        .Option("--computer", "NAME", "the machine's name (default PC)",
                [&settings](const std::string& v) {
                    settings.computerName = win::FromUtf8(v);
                    return true;
                })
        .Option("--share", "NAME=PATH", "shares the Windows path PATH of this machine as NAME",
                [&settings](const std::string& v) {
                    std::string name, path;
                    if (!SplitAtEquals(v, name, path)) return false;
                    settings.shares.push_back({win::FromUtf8(name), 0, win::FromUtf8(path)});
                    return true;
                }, Line::kRepeated)
        .Option("--net-drive", "X=\\\\SERVER\\SHARE=DIR", "maps drive X: to a server's share, served from DIR",
                [&settings](const std::string& v) {
                    wchar_t letter = 0;
                    std::string rest, share, dir;
                    if (!SplitDrive(v, letter, rest) || rest.compare(0, 2, "\\\\") != 0 ||
                        !SplitAtEquals(rest, share, dir))
                        return false;
                    settings.drives[letter] = sim::DriveMapping{AbsoluteFolder(dir), true, win::FromUtf8(share)};
                    return true;
                }, Line::kRepeated)
        // Pinned, so a session's transcript is the same on every run.
        .Option("--clock", "YYYY-MM-DDTHH:MM:SS", "pins the start of the run (default the machine's clock)",
                [&settings](const std::string& v) { return sim::PinWallClock(settings, v); })
        .Operand("SCRIPT", "the session script (default standard input)", Line::Into(o.scriptPath));
    return line.Parse(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int status = ReadCommandLine(argc, argv, options); status >= 0) return status;
    const std::string& scriptPath = options.scriptPath;
    std::string origin = scriptPath.empty() ? "<stdin>" : scriptPath;
    sim::RunSettings& settings = options.settings;
    // The run ends at the first step refused: nothing that step leads to happens.
    settings.endAtMisuse = [origin] { sim::EndRunAtMisuse("qevhost: " + origin); };
    host::StartPlatform();
    sim::Run run(settings);
    sim::Transcript::Get().SetSink(stdout);
    // The plot log: one line per PLOT job, written as each job ends.
    std::FILE* plotLog = nullptr;
    if (!options.plotLogPath.empty()) {
        plotLog = std::fopen(options.plotLogPath.c_str(), "w");
        if (!plotLog) {
            std::fprintf(stderr, "qevhost: cannot write the plot log %s\n", options.plotLogPath.c_str());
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
    if (options.drawing.empty()) {
        arxsim::NewDocument();
    } else if (!host::Host::OpenDrawing(win::ScriptFilePath(win::FromUtf8(options.drawing)), error)) {
        std::fprintf(stderr, "qevhost: cannot open the drawing %s: %s\n", options.drawing.c_str(), error.c_str());
        return 2;
    }
    if (!qevhost.LoadModule(options.module, error)) {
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
