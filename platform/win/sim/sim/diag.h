// Misuse and Advisory logs of a run. A Misuse fails the run unless it was
// declared expected; an Advisory never does. Neither is ever thrown through
// the programs' code: the stand-in records and carries on as the nearest
// legal case.
#pragma once
#include <string>
#include <vector>

namespace sim {

enum class Severity { Misuse, Advisory };

struct DiagEntry {
    Severity severity;
    std::string module;  // "win", "afx", "arx", ...
    std::string code;    // short stable code, e.g. "unscripted-prompt"
    std::string text;    // UTF-8
    int scriptLine;      // script line being served, 0 when none
};

void Misuse(const std::string& module, const std::string& code, const std::string& text);
void Advisory(const std::string& module, const std::string& code, const std::string& text);

const std::vector<DiagEntry>& Diagnostics();
// Misuse entries not declared expected.
std::vector<DiagEntry> UnexpectedMisuses();
// Declares that one Misuse with this code is expected (tests of misuse).
void ExpectMisuse(const std::string& code);
size_t CountDiag(Severity severity, const std::string& code);
std::string FormatDiag(const DiagEntry& entry);
// As a program names the step that failed: "line N: TEXT [module/code]".
std::string FormatStepError(const DiagEntry& entry);

// A Misuse ends a program run for a user at once (RunSettings::endAtMisuse).
// A step that has more to show first, as a message box its line in the
// transcript, holds that end and releases it; the run then ends at the
// release when a Misuse came meanwhile.
void HoldEndAtMisuse();
void ReleaseEndAtMisuse();

}  // namespace sim
