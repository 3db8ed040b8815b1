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

// Every value by section and key, as the functions give them.
std::map<std::pair<std::wstring, std::wstring>, std::wstring> Values(const std::wstring& file) {
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> out;
    std::vector<wchar_t> buffer(1 << 16);
    DWORD n = GetPrivateProfileSectionNamesW(buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    for (const std::wstring& section : List(buffer, n)) {
        std::vector<wchar_t> keys(1 << 16);
        DWORD k = GetPrivateProfileStringW(section.c_str(), nullptr, L"", keys.data(), static_cast<DWORD>(keys.size()),
                                           file.c_str());
        for (const std::wstring& key : List(keys, k)) {
            std::vector<wchar_t> value(1 << 16);
            DWORD v = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"\x1F", value.data(),
                                               static_cast<DWORD>(value.size()), file.c_str());
            out[{section, key}] = std::wstring(value.data(), v);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    static const std::string path = "/tmp/qev-fuzz-ini-" + std::to_string(getpid()) + ".ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    std::wstring file = L"Z:" + win::FromUtf8(path);
    auto before = Values(file);
    if (WritePrivateProfileStringW(L"FuzzSection", L"FuzzKey", L"fuzz value", file.c_str())) {
        wchar_t back[64];
        DWORD n = GetPrivateProfileStringW(L"FuzzSection", L"FuzzKey", L"", back, 64, file.c_str());
        fuzz::Require(std::wstring(back, n) == L"fuzz value");
        auto after = Values(file);
        for (const auto& [name, value] : before)
            if (win::FoldCase(name.first) != L"fuzzsection" || win::FoldCase(name.second) != L"fuzzkey")
                fuzz::Require(after.count(name) && after[name] == value);
    }
    unlink(path.c_str());
    return 0;
}
