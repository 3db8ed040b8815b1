// A DXF file as groups: code lines and value lines, numbers checked, texts
// decoded from the file's encoding with their escapes.
#include "dxfimpl.h"
#include "win/unicode.h"

namespace dxf {

namespace {

struct RawGroup {
    int code;
    std::string value;
    int line;
};

std::string Printable(const std::string& s) {
    std::string out = s.size() > 40 ? s.substr(0, 40) + "..." : s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return out;
}

std::vector<RawGroup> SplitGroups(const std::string& bytes) {
    static const std::string kBinary = "AutoCAD Binary DXF";
    if (bytes.compare(0, kBinary.size(), kBinary) == 0) throw FileError(1, "binary DXF files are not read");
    std::vector<std::string> lines;
    size_t pos = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        size_t end = nl == std::string::npos ? bytes.size() : nl;
        std::string line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
    }
    if (lines.empty()) throw FileError(1, "the file is empty");

    std::vector<RawGroup> groups;
    for (size_t i = 0; i < lines.size(); i += 2) {
        int line = static_cast<int>(i) + 1;
        long long code = 0;
        if (!ParseInteger(lines[i], code)) {
            if (i + 1 == lines.size() && lines[i].find_first_not_of(" \t") == std::string::npos) break;
            throw FileError(line, "'" + Printable(lines[i]) + "' stands where a group code belongs");
        }
        if (code > 100000 || TypeOfCode(static_cast<int>(code)) == ValueType::Invalid)
            throw FileError(line, "group code " + std::to_string(code) + " does not exist");
        if (i + 1 >= lines.size())
            throw FileError(line + 1, "the file ends after group code " + std::to_string(code) + ", before its value");
        groups.push_back({static_cast<int>(code), lines[i + 1], line});
    }
    return groups;
}

// The code page a file's texts are in, from $ACADVER and $DWGCODEPAGE:
// 65001 for files from AC1021 on.
unsigned CodePageOf(const std::vector<RawGroup>& groups, unsigned& legacyPage) {
    std::string version, page;
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].code == 0 && groups[i].value == "ENDSEC") break;
        if (groups[i].code != 9) continue;
        if (groups[i].value == "$ACADVER") version = groups[i + 1].value;
        if (groups[i].value == "$DWGCODEPAGE") page = groups[i + 1].value;
    }
    legacyPage = 1252;
    std::string p = win::AsciiUpper(page);
    if (p.rfind("ANSI_", 0) == 0) {
        long long n = 0;
        if (ParseInteger(p.substr(5), n) && n > 0) legacyPage = static_cast<unsigned>(n);
    } else if (p == "UTF8" || p == "UTF-8") {
        legacyPage = 65001;
    } else if (p.rfind("DOS", 0) == 0) {
        long long n = 0;
        if (ParseInteger(p.substr(3), n) && n > 0) legacyPage = static_cast<unsigned>(n);
    }
    return version >= "AC1021" ? 65001 : legacyPage;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

bool HexAt(const std::wstring& s, size_t pos, int digits, unsigned& value) {
    if (pos + digits > s.size()) return false;
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexDigit(s[pos + i]);
        if (d < 0) return false;
        value = value * 16 + static_cast<unsigned>(d);
    }
    return true;
}

// \U+XXXX (UTF-16 units; a surrogate pair makes one character) and
// \M+NXXXX (a double-byte character of an East Asian code page).
std::wstring DecodeEscapes(const std::wstring& s) {
    if (s.find(L'\\') == std::wstring::npos) return s;
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned u = 0;
        if (s[i] == L'\\' && i + 2 < s.size() && (s[i + 1] == L'U' || s[i + 1] == L'u') && s[i + 2] == L'+' &&
            HexAt(s, i + 3, 4, u)) {
            i += 6;
            if (u >= 0xD800 && u <= 0xDBFF) {
                unsigned low = 0;
                if (i + 7 <= s.size() && s[i + 1] == L'\\' && (s[i + 2] == L'U' || s[i + 2] == L'u') &&
                    s[i + 3] == L'+' && HexAt(s, i + 4, 4, low) && low >= 0xDC00 && low <= 0xDFFF) {
                    out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    i += 7;
                    continue;
                }
                out += L'\uFFFD';
                continue;
            }
            out += (u >= 0xDC00 && u <= 0xDFFF) ? L'\uFFFD' : static_cast<wchar_t>(u);
            continue;
        }
        unsigned bytes = 0;
        if (s[i] == L'\\' && i + 8 <= s.size() && (s[i + 1] == L'M' || s[i + 1] == L'm') && s[i + 2] == L'+' &&
            s[i + 3] >= L'1' && s[i + 3] <= L'5' && HexAt(s, i + 4, 4, bytes)) {
            static const unsigned kPages[] = {932, 950, 949, 1361, 936};
            std::string pair{static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFF)};
            out += win::FromCodePage(pair, kPages[s[i + 3] - L'1']);
            i += 7;
            continue;
        }
        out += s[i];
    }
    return out;
}

// Control characters travel as "^" and a letter, a caret before such a
// letter or a blank as "^ ".
std::wstring DecodeCarets(const std::wstring& s) {
    if (s.find(L'^') == std::wstring::npos) return s;
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'^' && i + 1 < s.size()) {
            wchar_t n = s[i + 1];
            if (n == L' ') {
                out += L'^';
                ++i;
                continue;
            }
            if (n >= L'@' && n <= L'_') {
                out += static_cast<wchar_t>(n - L'@');
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

std::string EncodeText(const std::wstring& text) {
    std::wstring s;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c < 0x20) {
            s += L'^';
            s += static_cast<wchar_t>(c + L'@');
        } else if (c == L'^' && i + 1 < text.size() && (text[i + 1] == L' ' || text[i + 1] < 0x20 ||
                                                        (text[i + 1] >= L'@' && text[i + 1] <= L'_'))) {
            s += L"^ ";
        } else {
            s += c;
        }
    }
    return win::ToUtf8(s);
}

std::vector<Group> Tokenize(const std::string& bytes) {
    std::vector<RawGroup> raw = SplitGroups(bytes);
    unsigned legacyPage = 1252;
    unsigned page = CodePageOf(raw, legacyPage);
    // A file that says UTF-8 but is not keeps the code page it names.
    if (page == 65001 && !win::IsValidUtf8(bytes)) page = legacyPage == 65001 ? 1252 : legacyPage;

    std::vector<Group> groups;
    groups.reserve(raw.size());
    for (RawGroup& r : raw) {
        if (r.code == 999) continue;  // comment
        Group g;
        g.code = r.code;
        g.line = r.line;
        switch (TypeOfCode(r.code)) {
        case ValueType::Real:
            if (!ParseReal(r.value, g.real))
                throw FileError(r.line + 1, "group " + std::to_string(r.code) + " needs a number, not '" +
                                                Printable(r.value) + "'");
            g.text = win::FromUtf8(r.value);
            break;
        case ValueType::Integer:
            if (!ParseInteger(r.value, g.integer))
                throw FileError(r.line + 1, "group " + std::to_string(r.code) + " needs a whole number, not '" +
                                                Printable(r.value) + "'");
            g.text = win::FromUtf8(r.value);
            break;
        case ValueType::Handle: {
            size_t a = r.value.find_first_not_of(" \t");
            size_t b = r.value.find_last_not_of(" \t");
            g.text = a == std::string::npos ? L"" : win::FromUtf8(r.value.substr(a, b - a + 1));
            break;
        }
        default: {
            std::wstring text = page == 65001 ? win::FromUtf8(r.value) : win::FromCodePage(r.value, page);
            g.text = DecodeCarets(DecodeEscapes(text));
            break;
        }
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

}  // namespace dxf
