#include "sim/transcript.h"

#include "sim/run.h"
#include "win/unicode.h"

namespace sim {

Transcript& Transcript::Get() {
    static Transcript transcript;
    return transcript;
}

void Transcript::Write(const std::wstring& text) { WriteUtf8(win::ToUtf8(text)); }

void Transcript::WriteUtf8(const std::string& text) {
    m_text += text;
    if (m_sink) {
        std::fwrite(text.data(), 1, text.size(), m_sink);
        std::fflush(m_sink);
    }
}

std::wstring Transcript::WideText() const { return win::FromUtf8(m_text); }

}  // namespace sim

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace sim {
void StartTranscript() {
    RegisterModuleHooks({"transcript", [] { Transcript::Get().Clear(); }, nullptr});
}
}  // namespace sim
