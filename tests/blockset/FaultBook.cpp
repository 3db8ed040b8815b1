// A stand-in for the outside error library the settings program loads: it
// writes each report to the transcript ("texts decoded with the ANSI code
// page") so tests and sessions see it.
#include <cstdint>
#include <string>

#include "sim/run.h"
#include "sim/transcript.h"
#include "win/unicode.h"

#ifndef FAULTBOOK_WITHOUT_EXPORT
extern "C" __attribute__((visibility("default"))) int32_t AddErrorMsgDlg(const char* title, const char* message,
                                                                        int32_t colour, uint8_t flag) {
    unsigned cp = sim::Settings().ansiCodePage;
    std::wstring t = win::FromCodePage(title ? title : "", cp);
    std::wstring m = win::FromCodePage(message ? message : "", cp);
    sim::Transcript::Get().Write(L"\n[FaultBook: " + t + L"] " + m + L" (colour " + std::to_wstring(colour) + L", flag " +
                                 std::to_wstring(flag) + L")\n");
    return 0;
}
#else
extern "C" __attribute__((visibility("default"))) int32_t SomethingElse() { return 0; }
#endif
