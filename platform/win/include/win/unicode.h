// Conversions at the Linux boundary. Wide text holds code points (wchar_t is
// 32 bits here); invalid input becomes U+FFFD.
#pragma once
#include <string>

namespace win {

std::string ToUtf8(const std::wstring& text);
std::string ToUtf8(const wchar_t* text);
std::wstring FromUtf8(const std::string& text);
bool IsValidUtf8(const std::string& bytes);
// Decodes the UTF-8 sequence at s[i] of a text of `size` bytes into c;
// returns its length, 0 when the bytes there start no valid sequence.
size_t DecodeUtf8(const char* s, size_t size, size_t i, char32_t& c);
// What a byte string holds as UTF-8: characters of more than one byte, and
// bytes that start no valid sequence.
struct Utf8Tally {
    size_t multiByte = 0;
    size_t invalidBytes = 0;
};
Utf8Tally TallyUtf8(const std::string& bytes);
// 8-bit text in a Windows code page (936 = GBK/GB18030, 65001 = UTF-8,
// 1252 and others through iconv). Unconvertible characters become '?' on the
// way out and U+FFFD on the way in; `lossy` tells whether that happened.
std::string ToCodePage(const std::wstring& text, unsigned codePage, bool* lossy = nullptr);
std::wstring FromCodePage(const std::string& bytes, unsigned codePage);
// FromCodePage for many texts of one code page (the texts of one file):
// the converter is opened once, and ASCII text needs none.
class CodePageDecoder {
public:
    explicit CodePageDecoder(unsigned codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;
    std::wstring decode(const std::string& bytes);

private:
    unsigned m_page;
    void* m_converter = nullptr;  // opened on the first text that needs it
};
// Unicode simple case folding (to lower case), independent of the process
// locale: the profile functions and file names compare names through it.
std::wstring FoldCase(const std::wstring& text);
wchar_t FoldChar(wchar_t c);
// ASCII case: only A-Z and a-z change, every other character stays. For
// keywords that are ASCII by definition (script verbs, key names, connection
// string keys, SQL words, DXF group names, drive letters, command names).
// AsciiFold lowers, AsciiUpper raises.
wchar_t AsciiFold(wchar_t c);
std::wstring AsciiFold(std::wstring text);
std::string AsciiFold(std::string text);
wchar_t AsciiUpper(wchar_t c);
std::wstring AsciiUpper(std::wstring text);
std::string AsciiUpper(std::string text);

}  // namespace win
