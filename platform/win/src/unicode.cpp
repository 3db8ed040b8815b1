/*
 * Converts text between wide strings, UTF-8 and other code pages, and folds case. UTF-8 is encoded
 * and decoded here by hand. DecodeUtf8 reads one strict sequence and returns its length, or 0 for
 * a malformed, overlong, surrogate or out-of-range one. FromUtf8, TallyUtf8 and IsValidUtf8 walk
 * the bytes through it and step one byte past each failure. Other code pages go through iconv,
 * with each wide character passed as four UTF-32LE bytes. CodePageDecoder opens its converter on
 * the first non-ASCII input and keeps it until it is destroyed.
 */
#include "win/unicode.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <cwctype>
#include <vector>

namespace win {
namespace {

// Writes one code point as 1 to 4 UTF-8 bytes; values past 0x10FFFF or in the surrogate block
// become U+FFFD first. Example: U+00E9 is below 0x800, so it yields 0xC0|0x03 = 0xC3 and then
// 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}


// Decoding and encoding may use different names for the same page; pages not listed are tried as
// "CP" followed by the number.
const char* IconvName(unsigned codePage, bool decoding) {
    switch (codePage) {
    // GB18030 decodes every GBK byte sequence; writing ANSI keeps to GBK.
    case 936: return decoding ? "GB18030" : "GBK";
    case 54936: return "GB18030";
    case 950: return "BIG5";
    case 932: return "SHIFT_JIS";
    case 949: return "CP949";
    case 437: return "CP437";
    case 1200: return "UTF-16LE";
    default: break;
    }
    // The returned pointer stays valid until the next call on the same thread, which covers the
    // iconv_open call that uses it.
    static thread_local std::string name;
    name = "CP" + std::to_string(codePage);
    return name.c_str();
}

size_t DecodeUtf8(const std::string& s, size_t i, char32_t& c) { return win::DecodeUtf8(s.data(), s.size(), i, c); }

}  // namespace

// Reads the sequence that starts at byte i into c and returns its length, with 0 when no valid
// sequence starts there; i must be below size. The lead byte gives the length and its payload
// bits, and each continuation byte must match 10xxxxxx and adds 6 bits.
size_t DecodeUtf8(const char* s, size_t size, size_t i, char32_t& c) {
    unsigned char b0 = static_cast<unsigned char>(s[i]);
    size_t len;
    char32_t min;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer is rejected instead of being read past the end.
    if (i + len > size) return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: C0 80 decodes to 0, which is below the 0x80 that a two-byte form
    // needs, so it returns 0.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    // Each wchar_t is taken as one whole code point, so a surrogate value is written as U+FFFD and
    // is not paired with its neighbour.
    for (wchar_t w : text) AppendUtf8(out, static_cast<char32_t>(w));
    return out;
}

// A null pointer gives an empty string.
std::string ToUtf8(const wchar_t* text) { return text ? ToUtf8(std::wstring(text)) : std::string(); }

std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t n = DecodeUtf8(text, i, c);
        // A bad byte becomes one U+FFFD and decoding resumes at the next byte. Example: E0 41
        // gives U+FFFD and then 'A', because the three-byte lead runs past the end.
        if (n == 0) {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
        } else {
            out += static_cast<wchar_t>(c);
            i += n;
        }
    }
    return out;
}

// Counts multi-byte sequences and the bytes that start no valid sequence; a valid text has
// invalidBytes 0.
Utf8Tally TallyUtf8(const std::string& bytes) {
    Utf8Tally tally;
    for (size_t i = 0; i < bytes.size();) {
        char32_t c;
        size_t n = DecodeUtf8(bytes, i, c);
        if (n == 0) {
            ++tally.invalidBytes;
            ++i;
        } else {
            tally.multiByte += n > 1;
            i += n;
        }
    }
    return tally;
}

bool IsValidUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        char32_t c;
        size_t n = DecodeUtf8(bytes, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Code page 65001 goes straight to UTF-8. Otherwise each character is converted on its own, so one
// unmappable character costs exactly one '?' and sets *lossy, while the rest still convert.
std::string ToCodePage(const std::wstring& text, unsigned codePage, bool* lossy) {
    if (lossy) *lossy = false;
    if (codePage == 65001) return ToUtf8(text);
    iconv_t cd = iconv_open(IconvName(codePage, false), "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (lossy) *lossy = true;
        // With no converter for the page, every character becomes '?'.
        return std::string(text.size(), '?');
    }
    std::string out;
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        // The character as four little-endian bytes, matching the UTF-32LE source the converter
        // was opened with.
        char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                      static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
        char buf[16];
        char* ip = in;
        size_t il = 4;
        char* op = buf;
        size_t ol = sizeof buf;
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
            // Resets the converter after a failed character so that the next one starts from the
            // initial state.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
            if (lossy) *lossy = true;
        } else {
            out.append(buf, op - buf);
        }
    }
    iconv_close(cd);
    return out;
}

namespace {

// The failure value of iconv_open, which CodePageDecoder also stores when its page has no
// converter.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converts in chunks of up to 64 characters (256 output bytes). E2BIG only means the buffer
// filled, so the loop drains it and goes on. Any other error skips one input byte.
std::wstring Convert(iconv_t cd, const std::string& bytes) {
    // Without a converter, every byte becomes U+FFFD.
    if (cd == kNoConverter) return std::wstring(bytes.size(), static_cast<wchar_t>(0xFFFD));
    std::wstring out;
    char buf[256];
    char* ip = const_cast<char*>(bytes.data());
    size_t il = bytes.size();
    while (il > 0) {
        char* op = buf;
        size_t ol = sizeof buf;
        size_t r = iconv(cd, &ip, &il, &op, &ol);
        // Each 4-byte unit in the buffer is one code point, assembled little-endian.
        for (char* p = buf; p + 4 <= op; p += 4) {
            char32_t c = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8) |
                         (static_cast<unsigned char>(p[2]) << 16) | (static_cast<char32_t>(static_cast<unsigned char>(p[3])) << 24);
            out += static_cast<wchar_t>(c);
        }
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // Invalid or truncated sequence: one replacement per bad byte.
            out += static_cast<wchar_t>(0xFFFD);
            ++ip;
            --il;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Final reset, so that the next decode on the same converter starts in the initial state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return out;
}

bool IsAscii(const std::string& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::wstring FromCodePage(const std::string& bytes, unsigned codePage) {
    CodePageDecoder decoder(codePage);
    return decoder.decode(bytes);
}

CodePageDecoder::CodePageDecoder(unsigned codePage) : m_page(codePage) {}

CodePageDecoder::~CodePageDecoder() {
    if (m_converter && static_cast<iconv_t>(m_converter) != kNoConverter) iconv_close(static_cast<iconv_t>(m_converter));
}

std::wstring CodePageDecoder::decode(const std::string& bytes) {
    if (m_page == 65001) return FromUtf8(bytes);
    // Pure ASCII bytes are widened one to one without opening a converter.
    if (IsAscii(bytes)) return std::wstring(bytes.begin(), bytes.end());
    // Opened once, on the first non-ASCII input, and kept. A failed open stores kNoConverter,
    // which both Convert and the destructor recognise.
    if (!m_converter) m_converter = iconv_open("UTF-32LE", IconvName(m_page, true));
    return Convert(static_cast<iconv_t>(m_converter), bytes);
}

wchar_t FoldChar(wchar_t c) {
    // The C locale folds only A-Z; C.UTF-8 carries the full simple mapping.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // Falls back to the current C locale's towlower when C.UTF-8 cannot be created.
    return static_cast<wchar_t>(utf8 ? towlower_l(static_cast<wint_t>(c), utf8) : std::towlower(static_cast<wint_t>(c)));
}

std::wstring FoldCase(const std::wstring& text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = FoldChar(c);
    return out;
}

// Only A-Z and a-z change; accented and other letters are returned unchanged, unlike with
// FoldChar.
wchar_t AsciiFold(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c; }
wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - (L'a' - L'A')) : c; }

std::wstring AsciiFold(std::wstring text) {
    for (wchar_t& c : text) c = AsciiFold(c);
    return text;
}

std::string AsciiFold(std::string text) {
    // Each byte is widened through unsigned char, so bytes 0x80 and above stay positive and pass
    // through unchanged.
    for (char& c : text) c = static_cast<char>(AsciiFold(static_cast<wchar_t>(static_cast<unsigned char>(c))));
    return text;
}

std::wstring AsciiUpper(std::wstring text) {
    for (wchar_t& c : text) c = AsciiUpper(c);
    return text;
}

std::string AsciiUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(AsciiUpper(static_cast<wchar_t>(static_cast<unsigned char>(c))));
    return text;
}

}  // namespace win
