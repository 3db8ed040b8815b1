// The command-line transcript: what the user would read in the host's
// command window, plus records of message boxes, plots and saved files.
#pragma once
#include <cstdio>
#include <string>

namespace sim {

class Transcript {
public:
    static Transcript& Get();
    void Write(const std::wstring& text);
    void WriteUtf8(const std::string& text);
    const std::string& Text() const { return m_text; }   // UTF-8
    std::wstring WideText() const;
    void Clear() { m_text.clear(); }
    // The host streams the transcript to a file as it grows.
    void SetSink(std::FILE* sink) { m_sink = sink; }

private:
    std::string m_text;
    std::FILE* m_sink = nullptr;
};

}  // namespace sim
