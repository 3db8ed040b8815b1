// The session-script parser: every line parses into a step or is refused
// with a message.
#include <optional>

#include "FuzzRun.h"
#include "sim/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    std::wstring text = fuzz::Wide(data, size);
    int line = 0;
    for (size_t start = 0; start <= text.size(); ++line) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::optional<sim::Step> step;
        std::string error;
        bool ok = sim::ParseScriptLine(text.substr(start, end - start), line + 1, "fuzz", step, error);
        fuzz::Require(ok || !error.empty());
        start = end + 1;
    }
    return 0;
}
