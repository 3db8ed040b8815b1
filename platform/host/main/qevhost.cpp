// qevhost [--module FILE] [--drawing FILE] [--drive X=DIR]... [--server NAME=DIR]...
//                [--computer NAME] [--share NAME=PATH]... [--net-drive X=\\SERVER\SHARE=DIR]... [SCRIPT]
// Loads the plug-in, runs the session script (standard input when none is
// named) and writes the command-line transcript to standard output.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "ado/adosim.h"
#include "host/Host.h"
#include "sim/diag.h"
#include "sim/transcript.h"
#include "win/unicode.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: qevhost [--module FILE] [--drawing FILE] [--drive X=DIR]... [--server NAME=DIR]...\n"
                 "               [--computer NAME] [--share NAME=PATH]... [--net-drive X=\\\\SERVER\\SHARE=DIR]... [SCRIPT]\n");
    return 2;
}

std::string DefaultModule() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, n) : std::string();
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    return dir + "/../plugin/UdqevCad.arx";
}

}  // namespace

int main(int argc, char** argv) {
    std::string module = DefaultModule();
    std::string drawing;
    std::string scriptPath;
    sim::RunSettings settings;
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
            settings.drives[static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(spec[0])))] =
                sim::DriveMapping{spec.substr(2), false, L""};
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
                sim::DriveMapping{spec.substr(eq + 1), true, win::FromUtf8(spec.substr(2, eq - 2))};
        } else if (arg == "--server" && i + 1 < argc) {
            // The databases of server NAME are the files DIR/<catalog>.db.
            std::string spec = argv[++i];
            size_t eq = spec.find('=');
            if (eq == 0 || eq == std::string::npos || eq + 1 == spec.size()) return Usage();
            adosim::AddServer(settings, spec.substr(0, eq), spec.substr(eq + 1));
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage();
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else {
            return Usage();
        }
    }

    sim::Run run(settings);
    sim::Transcript::Get().SetSink(stdout);
    host::Host qevhost;
    std::string error;
    if (drawing.empty()) {
        arxsim::NewDocument();
    } else if (!host::Host::OpenDrawing(host::Host::DrawingPath(win::FromUtf8(drawing)), error)) {
        std::fprintf(stderr, "qevhost: cannot open the drawing %s: %s\n", drawing.c_str(), error.c_str());
        return 2;
    }
    if (!qevhost.LoadModule(module, error)) {
        std::fprintf(stderr, "qevhost: %s\n", error.c_str());
        return 2;
    }
    qevhost.StartApp();

    bool ok;
    std::string origin = scriptPath.empty() ? "<stdin>" : scriptPath;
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
