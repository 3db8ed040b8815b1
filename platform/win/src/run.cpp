/*
 * Keeps the process-wide registries of module hooks, dispatch checks and started module names,
 * along with the run in progress. StartModules must be called before any Run is built. A Run
 * becomes current when constructed and resets every hook in registration order. Finish runs the
 * finish hooks once, in reverse order, and the destructor finishes if needed and then resets in
 * reverse. Settings resolve to the current run's settings, or to one shared default when no run
 * exists, and injected failures are stored there.
 */
#include "sim/run.h"
#include "sim/failures.h"
#include "sim/modules.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace sim {
namespace {

// Function-local statics are built on first use, so start functions in other files can register
// here whatever the order of static initialization.
std::vector<ModuleHooks>& Hooks() {
    static std::vector<ModuleHooks> hooks;
    return hooks;
}

// Each Run's constructor sets this, and only the destructor of that same Run clears it, so a newer
// run stays current when an older one ends.
Run* g_current = nullptr;

RunSettings& DefaultSettings() {
    static RunSettings settings;
    return settings;
}

// NewHandleValue pre-increments this, so the first handle is 0x1001; it is never reset, so handles
// stay distinct across runs.
std::atomic<unsigned long long> g_handleCounter{0x1000};

std::vector<DispatchCheck>& DispatchChecks() {
    static std::vector<DispatchCheck> checks;
    return checks;
}

std::vector<std::string>& Started() {
    static std::vector<std::string> started;
    return started;
}

}  // namespace

void StartModules(const std::vector<Module>& modules) {
    // The started list is never cleared here, so a second call in the same process throws.
    if (!Started().empty()) throw std::logic_error("the stand-in's modules are started already");
    for (const Module& m : modules) {
        if (m.start) m.start();
        Started().push_back(m.name);
    }
    // Modules are checked only after every one has started, so a module may depend on one started
    // after it.
    for (const Module& m : modules)
        if (std::string missing = m.missing ? m.missing() : std::string(); !missing.empty())
            throw std::logic_error("stand-in module " + m.name + ": " + missing);
}

bool ModuleStarted(const std::string& name) {
    for (const std::string& n : Started())
        if (n == name) return true;
    return false;
}

std::vector<std::string> StartedModules() { return Started(); }

void RegisterModuleHooks(const ModuleHooks& hooks) { Hooks().push_back(hooks); }

Run::Run(RunSettings settings) : m_settings(std::move(settings)) {
    if (Started().empty())
        throw std::logic_error("a run needs the stand-in's modules: the program starts them first (host::StartPlatform)");
    g_current = this;
    // Modules reset in start order, lowest layer first.
    for (const ModuleHooks& h : Hooks())
        if (h.reset) h.reset();
}

Run::~Run() {
    if (!m_finished) Finish();
    // Leave nothing behind for the next run: later modules first.
    for (auto it = Hooks().rbegin(); it != Hooks().rend(); ++it)
        if (it->name != "diag" && it->reset) it->reset();
    if (g_current == this) g_current = nullptr;
}

std::vector<DiagEntry> Run::Finish() {
    if (!m_finished) {
        m_finished = true;
        for (auto it = Hooks().rbegin(); it != Hooks().rend(); ++it)
            if (it->finish) it->finish();
    }
    return UnexpectedMisuses();
}

Run* Run::Current() { return g_current; }

// Without a current run, changes go to the shared default and stay there for later calls.
RunSettings& Settings() { return g_current ? g_current->Settings() : DefaultSettings(); }

void EndRunAtMisuse(const std::string& prefix) {
    std::fputs("\n", stdout);
    for (const DiagEntry& e : UnexpectedMisuses()) std::fprintf(stderr, "%s: %s\n", prefix.c_str(), FormatStepError(e).c_str());
    // _Exit skips destructors and atexit handlers, so every stream is flushed by hand first.
    std::fflush(nullptr);
    std::_Exit(1);
}

void RegisterDispatchCheck(const DispatchCheck& check) { DispatchChecks().push_back(check); }

void BeginDispatchChecks() {
    for (const DispatchCheck& c : DispatchChecks())
        if (c.begin) c.begin();
}

void EndDispatchChecks(const std::string& what) {
    for (const DispatchCheck& c : DispatchChecks())
        if (c.end) c.end(what);
}

unsigned long long NewHandleValue() { return ++g_handleCounter; }

}  // namespace sim

namespace sim {

namespace {
std::string FailureKey(const std::string& point) { return "fail." + point; }
}  // namespace

void InjectFailure(const std::string& point, const std::string& value) {
    // An empty value removes the injection, so a later InjectedFailure returns an empty string.
    if (value.empty())
        Settings().values.erase(FailureKey(point));
    else
        Settings().values[FailureKey(point)] = value;
}

std::string InjectedFailure(const std::string& point) {
    auto& values = Settings().values;
    auto it = values.find(FailureKey(point));
    return it == values.end() ? std::string() : it->second;
}

}  // namespace sim
