// A DXF file as groups: code lines and value lines, numbers checked, texts
// decoded from the file's encoding with their escapes.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "dxfimpl.h"
#include "win/unicode.h"

namespace dxf {

namespace {

// One line of the file: [begin, end) without its line end.
struct Line {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::string str() const { return std::string(begin, end); }
};

// Walks the file line by line without copying it.
class Lines {
public:
    explicit Lines(const std::string& bytes) : m_p(bytes.data()), m_end(bytes.data() + bytes.size()) {
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) m_p += 3;
    }
    bool next(Line& line) {
        if (m_p >= m_end) return false;
        const char* nl = static_cast<const char*>(std::memchr(m_p, '\n', static_cast<size_t>(m_end - m_p)));
        const char* e = nl ? nl : m_end;
        line.begin = m_p;
        line.end = (e > m_p && e[-1] == '\r') ? e - 1 : e;
        m_p = nl ? nl + 1 : m_end;
        ++m_number;
        return true;
    }
    int number() const { return m_number; }

private:
    const char* m_p;
    const char* m_end;
    int m_number = 0;
};

std::string Printable(const std::string& s) {
    std::string out = s.size() > 40 ? s.substr(0, 40) + "..." : s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return out;
}

std::string_view Trim(const Line& l) {
    std::string_view v(l.begin, static_cast<size_t>(l.end - l.begin));
    size_t a = v.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    return v.substr(a, v.find_last_not_of(" \t") - a + 1);
}

// Calls `group(code, value, line of the code)` for each group up to 0/EOF;
// what follows EOF is not the drawing's, as other programs hold.
template <class F>
void ForEachGroup(const std::string& bytes, F&& group) {
    static const std::string kBinary = "AutoCAD Binary DXF";
    if (bytes.compare(0, kBinary.size(), kBinary) == 0) throw FileError(1, "binary DXF files are not read");
    Lines lines(bytes);
    Line codeLine, value;
    bool any = false;
    while (lines.next(codeLine)) {
        any = true;
        int line = lines.number();
        long long code = 0;
        if (!ParseInteger(codeLine.str(), code)) {
            if (Trim(codeLine).empty() && !lines.next(value)) break;
            throw FileError(line, "'" + Printable(codeLine.str()) + "' stands where a group code belongs");
        }
        if (code > 100000 || TypeOfCode(static_cast<int>(code)) == ValueType::Invalid)
            throw FileError(line, "group code " + std::to_string(code) + " does not exist");
        if (!lines.next(value))
            throw FileError(line + 1, "the file ends after group code " + std::to_string(code) + ", before its value");
        if (!group(static_cast<int>(code), value, line)) return;
    }
    if (!any) throw FileError(1, "the file is empty");
}

// The code page a file's texts are in, from $ACADVER and $DWGCODEPAGE of
// its header: 65001 for files from AC1021 on.
unsigned CodePageOf(const std::string& bytes, unsigned& legacyPage) {
    std::string version, page, variable;
    ForEachGroup(bytes, [&](int code, const Line& value, int) {
        if (code == 0 && Trim(value) == "ENDSEC") return false;
        if (code == 9) variable = std::string(Trim(value));
        else if (variable == "$ACADVER") version = std::string(Trim(value));
        else if (variable == "$DWGCODEPAGE") page = std::string(Trim(value));
        if (code != 9) variable.clear();
        return true;
    });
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
    unsigned legacyPage = 1252;
    unsigned page = CodePageOf(bytes, legacyPage);
    // A file that says UTF-8 but is not keeps the code page it names.
    if (page == 65001 && !win::IsValidUtf8(bytes)) page = legacyPage == 65001 ? 1252 : legacyPage;
    win::CodePageDecoder decoder(page);

    std::vector<Group> groups;
    groups.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) / 2 + 1);
    ForEachGroup(bytes, [&](int code, const Line& value, int line) {
        if (code == 999) return true;  // comment
        Group g;
        g.code = code;
        g.line = line;
        std::string raw = value.str();
        g.raw = std::string_view(value.begin, static_cast<size_t>(value.end - value.begin));
        switch (TypeOfCode(code)) {
        case ValueType::Real:
            if (!ParseReal(raw, g.real))
                throw FileError(line + 1, "group " + std::to_string(code) + " needs a number, not '" +
                                              Printable(raw) + "'");
            break;
        case ValueType::Integer:
            if (!ParseInteger(raw, g.integer))
                throw FileError(line + 1, "group " + std::to_string(code) + " needs a whole number, not '" +
                                              Printable(raw) + "'");
            break;
        case ValueType::Handle:
            g.text = win::FromUtf8(std::string(Trim(value)));
            break;
        default:
            g.text = DecodeCarets(DecodeEscapes(decoder.decode(raw)));
            break;
        }
        bool eof = code == 0 && g.text == L"EOF";
        groups.push_back(std::move(g));
        return !eof;
    });
    return groups;
}

}  // namespace dxf
