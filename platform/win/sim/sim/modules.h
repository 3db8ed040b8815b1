// The stand-in's modules and their start-up. Nothing of the stand-in starts
// by itself: the program (the host, a tool, the test main) starts the
// modules once, in one ordered list (host::StartPlatform), before its first
// run. A run refuses to start without them, and a module that another one
// needs but that is missing from the list stops the start.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct Module {
    std::string name;            // "win", "afx", ...
    std::function<void()> start; // registers the module's verbs, run hooks and checks
    // After every module started: what this module misses of the others
    // ("" when nothing), e.g. the drawing database without drawing files.
    std::function<std::string()> missing;
};

// Starts `modules` in order, lowest layer first: runs reset them in this
// order and check them in the reverse one. Starting twice is an error, as
// is a module that finds another missing (std::logic_error naming it).
void StartModules(const std::vector<Module>& modules);
bool ModuleStarted(const std::string& name);
// The names of the started modules, in start order.
std::vector<std::string> StartedModules();

}  // namespace sim
