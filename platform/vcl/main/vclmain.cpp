// The settings program's launcher: `PROGRAM [--clock YYYY-MM-DDTHH:MM:SS]
// [SCRIPT]` runs the program's WinMain on a session script (standard input
// when none is named), with the transcript on standard output. The program
// edits the files beside its own executable, as it does when installed; its
// clock is the machine's unless --clock pins it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "sim/commandline.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "sim/transcript.h"
#include "vcl/Forms.h"
#include "vcl/formsim.h"
#include "win/unicode.h"

int main(int argc, char** argv) {
    std::string scriptPath;
    sim::RunSettings settings;
    sim::UseMachineClock(settings);
    std::string program = argv[0];
    program = program.substr(program.find_last_of('/') + 1);
    sim::CommandLine line(program, "Runs the program on a session script (standard input when none is named), with the\n"
                                   "transcript on standard output; it edits the files beside its executable.");
    line.Option("--clock", "YYYY-MM-DDTHH:MM:SS", "pins the start of the run (default the machine's clock)",
                [&settings](const std::string& v) { return sim::PinWallClock(settings, v); })
        .Operand("SCRIPT", "the session script (default standard input)", sim::CommandLine::Into(scriptPath));
    if (int status = line.Parse(argc, argv); status >= 0) return status;
    std::string origin = scriptPath.empty() ? "<stdin>" : scriptPath;

    // The run ends at the first step refused: nothing that step leads to happens.
    settings.endAtMisuse = [program, origin] { sim::EndRunAtMisuse(program + ": " + origin); };
    vcl::StartPlatform();
    sim::Run run(settings);
    sim::Transcript::Get().SetSink(stdout);
    std::string error;
    bool read;
    if (scriptPath.empty()) {
        read = sim::Script::Get().Load(std::cin, origin, error);
    } else {
        std::ifstream in(scriptPath);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read script %s\n", program.c_str(), scriptPath.c_str());
            return 2;
        }
        read = sim::Script::Get().Load(in, origin, error);
    }
    if (!read) {
        std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), origin.c_str(), error.c_str());
        return 1;
    }
    int code = WinMain(GetModuleHandleW(nullptr), nullptr, const_cast<char*>(""), SW_SHOWNORMAL);
    vclsim::EndWorkers();
    std::fputs("\n", stdout);
    // What the end checks find is told whole, not only its first entry.
    run.Settings().endAtMisuse = nullptr;
    std::vector<sim::DiagEntry> misuses = run.Finish();
    for (const sim::DiagEntry& e : misuses) std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), origin.c_str(), sim::FormatDiag(e).c_str());
    return misuses.empty() ? code : 1;
}
