/*
 * Simulates a file-navigation dialog. Each call records its arguments, takes a scripted "filenav"
 * answer, and turns it into a result code; a chosen file also yields a newly allocated string
 * resbuf. The answer "error" gives RTERROR, while "cancel" or no matching answer leaves RTCAN. Any
 * other text counts as the chosen name. Every call's record is appended, whatever the outcome, to
 * the list that FileNavDialogs exposes and the module reset hook clears.
 */
#include <cstdlib>
#include <cwchar>

#include "arx/aced.h"
#include "arx/editorsim.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/unicode.h"

namespace {
std::vector<arxsim::FileNavRecord>& Records() {
    static std::vector<arxsim::FileNavRecord> records;
    return records;
}
}  // namespace

namespace arxsim {
const std::vector<FileNavRecord>& FileNavDialogs() { return Records(); }
}  // namespace arxsim

int acedGetFileNavDialog(const ACHAR* title, const ACHAR* defaultName, const ACHAR* extensions,
                         const ACHAR* dialogName, int flags, resbuf** result) {
    if (result) *result = nullptr;
    // Null strings are stored as empty ones so the record never holds a null. The result starts as
    // RTCAN, so a missing or unmatched answer is reported as a cancel.
    arxsim::FileNavRecord rec{title ? title : L"", defaultName ? defaultName : L"", extensions ? extensions : L"",
                              dialogName ? dialogName : L"", flags, RTCAN};
    std::optional<sim::Step> step = sim::Script::Get().TakeAnswer({"filenav"}, "file dialog");
    if (step && step->verb == "filenav") {
        if (step->arg == L"error") {
            rec.result = RTERROR;
        } else if (step->arg != L"cancel") {
            rec.result = RTNORM;
            if (result) {
                resbuf* rb = acutNewRb(RTSTR);
                size_t len = step->arg.size();
                // len + 1 wide characters are allocated and copied, so the terminating null is
                // included.
                rb->resval.rstring = static_cast<ACHAR*>(std::malloc((len + 1) * sizeof(ACHAR)));
                std::wmemcpy(rb->resval.rstring, step->arg.c_str(), len + 1);
                *result = rb;
            }
        }
    }
    Records().push_back(rec);
    return rec.result;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartFilenav() {
    sim::RegisterVerb({"filenav", sim::ArgShape::Text, false, {}});
    sim::RegisterModuleHooks({"arx-filenav", [] { Records().clear(); }, nullptr});
}
