// The private-profile functions on any file: every key reads, and a write
// that reports success can be read back and leaves every other value as it
// was.
#include <unistd.h>

#include <fstream>
#include <map>
#include <vector>

#include "FuzzRun.h"
#include "win/windows.h"

namespace {

std::vector<std::wstring> List(const std::vector<wchar_t>& buffer, DWORD length) {
    std::vector<std::wstring> out;
    for (DWORD i = 0; i < length;) {
        std::wstring item(buffer.data() + i);
        i += static_cast<DWORD>(item.size()) + 1;
        out.push_back(item);
    }
    return out;
}

// Every key line of every section, as the functions give them: one read per
// section keeps a run quick.
// `room`: more characters than any list of the file can hold.
std::map<std::wstring, std::vector<std::wstring>> Values(const std::wstring& file, size_t room) {
    std::map<std::wstring, std::vector<std::wstring>> out;
    // Kept between runs: allocating them afresh each time costs more than the run.
    static std::vector<wchar_t> buffer, lines;
    if (buffer.size() < room) buffer.resize(room), lines.resize(room);
    DWORD n = GetPrivateProfileSectionNamesW(buffer.data(), static_cast<DWORD>(room), file.c_str());
    for (const std::wstring& section : List(buffer, n)) {
        DWORD k = GetPrivateProfileSectionW(section.c_str(), lines.data(), static_cast<DWORD>(room), file.c_str());
        out[section] = List(lines, k);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    static const std::string path = "/tmp/qev-fuzz-ini-" + std::to_string(getpid()) + ".ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    std::wstring file = L"Z:" + win::FromUtf8(path);
    size_t room = 2 * size + 64;  // a list is never longer than the file and its NULs
    auto before = Values(file, room);
    if (WritePrivateProfileStringW(L"FuzzSection", L"FuzzKey", L"fuzz value", file.c_str())) {
        wchar_t back[64];
        DWORD n = GetPrivateProfileStringW(L"FuzzSection", L"FuzzKey", L"", back, 64, file.c_str());
        fuzz::Require(std::wstring(back, n) == L"fuzz value");
        auto after = Values(file, room + 64);
        for (const auto& [section, lines] : before) {
            if (win::FoldCase(section) == L"fuzzsection") continue;
            fuzz::Require(after.count(section) && after[section] == lines);
        }
    }
    unlink(path.c_str());
    return 0;
}
