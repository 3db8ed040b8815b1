/*
 * Records misuse and advisory diagnostics, each tagged with the script line current when it was
 * raised, and can end the run at a misuse. Misuse ends the run through the settings' endAtMisuse
 * callback unless a hold is open. Holds nest, and when a misuse came during a hold, only the
 * release of the outermost hold ends the run. Each ExpectMisuse call forgives one matching misuse
 * in UnexpectedMisuses. All state lives in one static, which the "diag" module hook registered in
 * StartDiag resets.
 */
#include "sim/diag.h"

#include <map>

#include "sim/run.h"
#include "sim/script.h"

namespace sim {
namespace {

struct DiagState {
    std::vector<DiagEntry> entries;
    std::map<std::string, int> expected;
    int holds = 0;              // HoldEndAtMisuse not yet released
    bool misusedInHold = false;
};

DiagState& State() {
    static DiagState state;
    return state;
}

void Record(Severity severity, const std::string& module, const std::string& code, const std::string& text) {
    State().entries.push_back({severity, module, code, text, Script::Get().CurrentLine()});
}

}  // namespace

void Misuse(const std::string& module, const std::string& code, const std::string& text) {
    Record(Severity::Misuse, module, code, text);
    if (!Settings().endAtMisuse) return;
    if (State().holds > 0) {
        State().misusedInHold = true;
        return;
    }
    Settings().endAtMisuse();
}

void HoldEndAtMisuse() { ++State().holds; }

void ReleaseEndAtMisuse() {
    DiagState& s = State();
    // With two holds open, the first release drops the count to 1 and returns; the second drops it
    // to 0 and goes on. A release with no hold open also goes on, so a misuse flagged earlier
    // still ends the run.
    if (s.holds > 0 && --s.holds > 0) return;
    if (!s.misusedInHold) return;
    s.misusedInHold = false;
    if (Settings().endAtMisuse) Settings().endAtMisuse();
}

void Advisory(const std::string& module, const std::string& code, const std::string& text) {
    Record(Severity::Advisory, module, code, text);
}

const std::vector<DiagEntry>& Diagnostics() { return State().entries; }

std::vector<DiagEntry> UnexpectedMisuses() {
    // The budget is a copy, so repeated calls forgive the same counts each time; e.g. two
    // ExpectMisuse("x") calls and three "x" misuses leave one unexpected.
    std::map<std::string, int> budget = State().expected;
    std::vector<DiagEntry> out;
    for (const DiagEntry& e : State().entries) {
        if (e.severity != Severity::Misuse) continue;
        auto it = budget.find(e.code);
        if (it != budget.end() && it->second > 0) {
            --it->second;
            continue;
        }
        out.push_back(e);
    }
    return out;
}

void ExpectMisuse(const std::string& code) { ++State().expected[code]; }

// An empty code counts every entry of that severity.
size_t CountDiag(Severity severity, const std::string& code) {
    size_t n = 0;
    for (const DiagEntry& e : State().entries)
        if (e.severity == severity && (code.empty() || e.code == code)) ++n;
    return n;
}

std::string FormatDiag(const DiagEntry& e) {
    std::string s = e.severity == Severity::Misuse ? "misuse" : "advisory";
    s += " [" + e.module + "/" + e.code + "]";
    // A scriptLine of zero or below leaves the location out.
    if (e.scriptLine > 0) s += " at script line " + std::to_string(e.scriptLine);
    s += ": " + e.text;
    return s;
}

std::string FormatStepError(const DiagEntry& e) {
    return (e.scriptLine > 0 ? "line " + std::to_string(e.scriptLine) + ": " : std::string()) + e.text + " [" +
           e.module + "/" + e.code + "]";
}

}  // namespace sim

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace sim {
void StartDiag() {
    RegisterModuleHooks({"diag", [] { State() = DiagState(); }, nullptr});
}
}  // namespace sim
