// A DXF file as groups: code lines and value lines, numbers checked, texts
// decoded from the file's encoding with their escapes.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dxfimpl.h"
#include "win/unicode.h"

namespace dxf {

namespace {

std::string Printable(std::string_view v) {
    std::string out = v.size() > 40 ? std::string(v.substr(0, 40)) + "..." : std::string(v);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return out;
}

std::string_view Trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// The code page a file's texts are in, from $ACADVER and $DWGCODEPAGE of
// its header: 65001 for files from AC1021 on. Reads no further than the
// first section's end.
unsigned CodePageOf(std::string_view bytes, unsigned& legacyPage) {
    std::string version, page, variable;
    GroupCursor groups(bytes);
    for (GroupCursor::Raw g; groups.next(g);) {
        if (g.code == 0 && Trim(g.value) == "ENDSEC") break;
        if (g.code == 9) variable = std::string(Trim(g.value));
        else if (variable == "$ACADVER") version = std::string(Trim(g.value));
        else if (variable == "$DWGCODEPAGE") page = std::string(Trim(g.value));
        if (g.code != 9) variable.clear();
        if (g.code == 0 && Trim(g.value) == "EOF") break;
    }
    legacyPage = 1252;
    std::string p = win::AsciiUpper(page);
    if (p.rfind("ANSI_", 0) == 0) {
        long long n = 0;
        if (ParseInteger(std::string_view(p).substr(5), n) && n > 0) legacyPage = static_cast<unsigned>(n);
    } else if (p == "UTF8" || p == "UTF-8") {
        legacyPage = 65001;
    } else if (p.rfind("DOS", 0) == 0) {
        long long n = 0;
        if (ParseInteger(std::string_view(p).substr(3), n) && n > 0) legacyPage = static_cast<unsigned>(n);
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
std::wstring DecodeEscapes(std::wstring s) {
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

// Control characters travel as "^" and a letter ("^@" the null character,
// held as kNullInText); a caret before such a letter as "^ ". Any other
// caret, one before a blank and another character included, stays as the
// file gives it, so a text reads back byte for byte (a stacked
// "\S0.01^ 0.02;" keeps its blank). EncodeText is the way back.
std::wstring DecodeCarets(std::wstring s) {
    // A null the file holds as a byte is the character its "^@" stands for.
    if (s.find(L'\0') != std::wstring::npos) std::replace(s.begin(), s.end(), L'\0', kNullInText);
    if (s.find(L'^') == std::wstring::npos) return s;
    std::wstring out;
    auto letter = [](wchar_t c) { return c >= L'@' && c <= L'_'; };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'^' && i + 2 < s.size() && s[i + 1] == L' ' && letter(s[i + 2])) {
            out += L'^';
            ++i;
            continue;
        }
        if (s[i] == L'^' && i + 1 < s.size()) {
            wchar_t n = s[i + 1];
            if (letter(n)) {
                out += n == L'@' ? kNullInText : static_cast<wchar_t>(n - L'@');
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Whether eight bytes from `s` are all ASCII (no high bit set).
bool AsciiWord(const char* s) {
    std::uint64_t word;
    std::memcpy(&word, s, 8);
    return (word & 0x8080808080808080ull) == 0;
}

// Whether 64 bytes from `s` are all ASCII: eight words at once, which a
// compiler turns into wide loads.
bool AsciiBlock(const char* s) {
    std::uint64_t any = 0;
    for (int k = 0; k < 8; ++k) {
        std::uint64_t word;
        std::memcpy(&word, s + 8 * k, 8);
        any |= word;
    }
    return (any & 0x8080808080808080ull) == 0;
}

bool IsAscii(std::string_view v) {
    size_t i = 0;
    for (; i + 8 <= v.size(); i += 8)
        if (!AsciiWord(v.data() + i)) return false;
    for (; i < v.size(); ++i)
        if (static_cast<unsigned char>(v[i]) >= 0x80) return false;
    return true;
}

// ASCII without escapes (\\), carets or a null byte.
bool IsPlain(std::string_view v) {
    if (!IsAscii(v)) return false;
    for (char c : v)
        if (c == '\\' || c == '^' || c == '\0') return false;
    return true;
}

// ASCII text into `out`, its buffer reused (assigning from char iterators
// would build a temporary string).
void Widen(std::string_view ascii, std::wstring& out) {
    out.resize(ascii.size());
    for (size_t i = 0; i < ascii.size(); ++i) out[i] = static_cast<wchar_t>(ascii[i]);
}

// Whether bytes are valid UTF-8, passing over runs of ASCII eight bytes at a time.
bool IsUtf8(std::string_view bytes) {
    const char* s = bytes.data();
    size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        // A drawing's text is nearly all ASCII: it goes by whole blocks.
        if (i + 64 <= n && AsciiBlock(s + i)) {
            i += 64;
            continue;
        }
        if (i + 8 <= n && AsciiWord(s + i)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c;
        size_t length = win::DecodeUtf8(s, n, i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string EncodeText(const std::wstring& text) {
    std::wstring s;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c < 0x20 || c == kNullInText) {
            s += L'^';
            s += c == kNullInText ? L'@' : static_cast<wchar_t>(c + L'@');
        } else if (c == L'^' && i + 1 < text.size() &&
                   (text[i + 1] < 0x20 || text[i + 1] == kNullInText || (text[i + 1] >= L'@' && text[i + 1] <= L'_'))) {
            s += L"^ ";
        } else {
            s += c;
        }
    }
    return win::ToUtf8(s);
}

// ---- the file as groups ----------------------------------------------------------------------

GroupCursor::GroupCursor(std::string_view bytes) : m_p(bytes.data()), m_end(bytes.data() + bytes.size()) {
    static constexpr std::string_view kBinary = "AutoCAD Binary DXF";
    if (bytes.substr(0, kBinary.size()) == kBinary) throw FileError(1, "binary DXF files are not read");
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") m_p += 3;
    if (m_p == m_end) throw FileError(1, "the file is empty");
}

bool GroupCursor::line(std::string_view& out) {
    if (m_p >= m_end) return false;
    // Lines are mostly short: eight bytes at a time, no call per line.
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    const char* nl = nullptr;
    const char* q = m_p;
    for (; m_end - q >= 8; q += 8) {
        std::uint64_t word;
        std::memcpy(&word, q, 8);
        std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0Aull;  // a zero byte where a line ends
        std::uint64_t found = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
        if (found) {
            nl = q + (__builtin_ctzll(found) >> 3);
            break;
        }
    }
    if (!nl)
        for (; q < m_end; ++q)
            if (*q == '\n') {
                nl = q;
                break;
            }
    const char* e = nl ? nl : m_end;
    out = std::string_view(m_p, static_cast<size_t>(((e > m_p && e[-1] == '\r') ? e - 1 : e) - m_p));
    m_p = nl ? nl + 1 : m_end;
    ++m_line;
    return true;
}

// A code line of blanks and a few digits, read as it is passed over; false
// (nothing passed) for any other, which the general path reads.
bool GroupCursor::plainCode(int& code) {
    const char* p = m_p;
    while (p < m_end && *p == ' ') ++p;
    const char* digits = p;
    int value = 0;
    while (p < m_end && p - digits < 6 && *p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
    if (p == digits || p == m_end) return false;
    if (*p == '\r' && p + 1 < m_end) ++p;
    if (*p != '\n') return false;
    m_p = p + 1;
    ++m_line;
    code = value;
    return true;
}

bool GroupCursor::next(Raw& g) {
    for (;;) {
        if (m_ended) return false;
        long long code = 0;
        int plain = 0;
        if (plainCode(plain)) {
            code = plain;
        } else {
            std::string_view codeLine;
            if (!line(codeLine)) return false;
            if (!ParseInteger(codeLine, code)) {
                int at = m_line;
                std::string_view value;
                if (Trim(codeLine).empty() && !line(value)) return false;
                throw FileError(at, "'" + Printable(codeLine) + "' stands where a group code belongs");
            }
        }
        int at = m_line;
        ValueType type = code > 100000 ? ValueType::Invalid : TypeOfCode(static_cast<int>(code));
        if (type == ValueType::Invalid)
            throw FileError(at, "group code " + std::to_string(code) + " does not exist");
        if (!line(g.value))
            throw FileError(at + 1, "the file ends after group code " + std::to_string(code) + ", before its value");
        if (code == 999) continue;  // a comment
        g.code = static_cast<int>(code);
        g.line = at;
        g.type = type;
        // What follows 0/EOF is not the drawing's, as other programs hold.
        if (g.code == 0 && g.value == "EOF") m_ended = true;
        return true;
    }
}

GroupReader::GroupReader(std::string_view bytes) : m_cursor(bytes) {
    unsigned legacyPage = 1252;
    unsigned page = CodePageOf(bytes, legacyPage);
    // A file that says UTF-8 but is not keeps the code page it names.
    if (page == 65001 && !IsUtf8(bytes)) page = legacyPage == 65001 ? 1252 : legacyPage;
    m_decoder = std::make_unique<win::CodePageDecoder>(page);
}

GroupReader::~GroupReader() = default;

bool GroupReader::next(Group& g) {
    GroupCursor::Raw raw;
    if (!m_cursor.next(raw)) return false;
    g.code = raw.code;
    g.line = raw.line;
    g.raw = raw.value;
    g.real = 0;
    g.integer = 0;
    g.text.clear();
    switch (raw.type) {
    case ValueType::Real:
        if (m_formOnly ? !IsReal(raw.value) : !ParseReal(raw.value, g.real))
            throw FileError(raw.line + 1, "group " + std::to_string(raw.code) + " needs a number, not '" +
                                              Printable(raw.value) + "'");
        break;
    case ValueType::Integer:
        if (!ParseInteger(raw.value, g.integer))
            throw FileError(raw.line + 1, "group " + std::to_string(raw.code) + " needs a whole number, not '" +
                                              Printable(raw.value) + "'");
        break;
    case ValueType::Handle: {
        if (m_formOnly) break;
        std::string_view v = Trim(raw.value);
        if (IsAscii(v)) Widen(v, g.text);
        else g.text = win::FromUtf8(std::string(v));
        break;
    }
    default:
        if (m_formOnly && raw.code != 0) break;
        // Most texts are plain ASCII: they need neither the code page nor escapes.
        if (IsPlain(raw.value))
            Widen(raw.value, g.text);
        else
            g.text = decodeText(raw.value);
        break;
    }
    return true;
}

std::wstring GroupReader::decodeText(std::string_view bytes) {
    return DecodeCarets(DecodeEscapes(m_decoder->decode(std::string(bytes))));
}

}  // namespace dxf
