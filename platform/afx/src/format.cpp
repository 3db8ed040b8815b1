/*
 * Builds a wide string from a printf-style format and an array of typed arguments. FormatArgs
 * hands both to a Formatter. Its Run copies literal text and turns each '%' into a Spec through
 * ReadSpec, ReadNumber and ReadSize. It then dispatches on the type character to a converter that
 * takes the next argument in order. All converters share the argument cursor m_next and the output
 * m_out, while FormatInteger, FormatFloat and Pad build the text. Problems are reported through
 * sim::Misuse, and a failed conversion writes "<?>" in its place.
 */
#include "afx/format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/unicode.h"

namespace afx {
namespace {

// Everything read between '%' and the type character. A width or precision of -1 means it was not
// given.
struct Spec {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = -1;
    int precision = -1;
    enum Size { None, Short, Long, LongLong, LongDouble } size = None;
    bool narrowSize = false;  // h on strings and characters
    bool wideSize = false;    // l or w on strings and characters
    wchar_t type = 0;
};

// Written where a conversion cannot be made, so the output still shows the spot.
const wchar_t* kBad = L"<?>";

// Pads body to s.width with spaces, on the right under '-' and on the left otherwise. Zeros are
// used only for numeric bodies under the 0 flag, and '-' overrides it. Example: "0x1f" at width 7
// with the 0 flag becomes "0x0001f".
std::wstring Pad(std::wstring body, const Spec& s, bool numeric) {
    if (s.width < 0 || static_cast<int>(body.size()) >= s.width) return body;
    size_t fill = s.width - body.size();
    if (s.left) return body + std::wstring(fill, L' ');
    if (s.zero && numeric) {
        // Zeros go after the sign and after a 0x prefix.
        size_t at = 0;
        if (!body.empty() && (body[0] == L'-' || body[0] == L'+' || body[0] == L' ')) at = 1;
        if (body.size() >= at + 2 && body[at] == L'0' && (body[at + 1] == L'x' || body[at + 1] == L'X')) at += 2;
        return body.substr(0, at) + std::wstring(fill, L'0') + body.substr(at);
    }
    return std::wstring(fill, L' ') + body;
}

// Exact decimal rounding of |v| to `prec` digits, half away from zero on the
// exact binary value, as the original runtime prints.
std::string FixedDigits(double v, int prec) {
    char small[512];
    // Prints 20 extra digits first, to see cheaply whether the dropped part could be exactly one
    // half.
    std::snprintf(small, sizeof small, "%.*f", prec + 20, v);
    std::string probe = small;
    size_t dot = probe.find('.');
    std::string tail = probe.substr(dot + 1 + prec);
    // A tail of '5' followed only by zeros is just a candidate, since nonzero digits may lie past
    // the 20 probed.
    bool maybeTie = !tail.empty() && tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos;
    // Without a possible tie, snprintf's own rounding yields the same digits. Precisions above 300
    // also take this plain path.
    if (!maybeTie || prec > 300) {
        std::snprintf(small, sizeof small, "%.*f", prec, v);
        return small;
    }
    std::string exact(1500, '\0');
    // 1100 fractional digits hold the full expansion of any double, because a double's binary
    // fraction has at most 1074 places.
    int n = std::snprintf(exact.data(), exact.size(), "%.1100f", v);
    exact.resize(n);
    dot = exact.find('.');
    std::string after = exact.substr(dot + 1 + prec);
    // The dropped digits are 5 followed only by zeros exactly when v lies halfway.
    bool tie = after[0] == '5' && after.find_first_not_of('0', 1) == std::string::npos;
    // At precision 0 the point itself is dropped.
    std::string kept = exact.substr(0, prec == 0 ? dot : dot + 1 + prec);
    // Not a true tie, so snprintf's correct rounding already matches.
    if (!tie) {
        std::snprintf(small, sizeof small, "%.*f", prec, v);
        return small;
    }
    // Round the magnitude up.
    int i = static_cast<int>(kept.size()) - 1;
    // Carries from the last digit leftward, skipping the point and stopping at a sign. Example:
    // 9.5 at precision 0 keeps "9", the 9 becomes 0, and the loop runs off the start.
    while (i >= 0) {
        if (kept[i] == '.') {
            --i;
            continue;
        }
        if (kept[i] == '-') break;
        if (kept[i] == '9') {
            kept[i] = '0';
            --i;
            continue;
        }
        ++kept[i];
        return kept;
    }
    // Every digit was a 9, so a leading 1 goes just after any sign: "9" becomes "10" and "-9"
    // becomes "-10".
    kept.insert(static_cast<size_t>(i + 1), "1");
    return kept;
}

std::wstring FormatFloat(double v, const Spec& s) {
    // Precision defaults to 6 as in C.
    int prec = s.precision < 0 ? 6 : s.precision;
    std::string body;
    // nan and inf are spelled here, so their text does not depend on snprintf.
    if (std::isnan(v)) {
        body = std::signbit(v) ? "-nan" : "nan";
    } else if (std::isinf(v)) {
        body = v < 0 ? "-inf" : "inf";
    } else if (s.type == L'f' || s.type == L'F') {
        body = FixedDigits(v, prec);
        // The # flag keeps the point even with no digits after it, so 3.0 with %#.0f gives "3.".
        if (s.alt && prec == 0) body += '.';
    } else {
        char fmt[16];
        // Builds a narrow format such as "%#.*e" for the e, g and a types, so that snprintf does
        // the conversion.
        std::snprintf(fmt, sizeof fmt, "%%%s.*%c", s.alt ? "#" : "", static_cast<char>(s.type));
        char buf[512];
        std::snprintf(buf, sizeof buf, fmt, prec, v);
        body = buf;
    }
    // A sign is added only when snprintf gave none, and + wins over space.
    if (body[0] != '-') {
        if (s.plus) body = "+" + body;
        else if (s.space) body = " " + body;
    }
    // nan and inf are padded with spaces even under the 0 flag.
    bool finite = std::isfinite(v);
    return Pad(win::FromUtf8(body), s, finite);
}

std::wstring FormatInteger(const FmtArg& a, const Spec& s) {
    bool isSigned = a.kind == FmtArg::SignedInt;
    unsigned long long mag;
    bool negative = false;
    wchar_t t = s.type;
    // For d and i, an unsigned argument is read as signed, and h truncates to short, so 65535 with
    // %hd prints -1.
    if (t == L'd' || t == L'i') {
        long long v = isSigned ? a.i : static_cast<long long>(a.u);
        if (s.size == Spec::Short) v = static_cast<short>(v);
        negative = v < 0;
        // Negating in unsigned arithmetic keeps the magnitude of the most negative value, which
        // signed negation would overflow.
        mag = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    } else {
        unsigned long long v = isSigned ? static_cast<unsigned long long>(a.i) : a.u;
        // Without a 64-bit size an unsigned conversion shows the 32-bit value,
        // as the original runtime does for a negative int.
        if (s.size == Spec::Short) v &= 0xFFFFull;
        else if (s.size != Spec::LongLong && isSigned && a.i < 0 && a.i >= INT32_MIN) v &= 0xFFFFFFFFull;
        // Example: -1 with %x gives "ffffffff", while with %llx it gives sixteen f's.
        mag = v;
    }
    unsigned base = (t == L'o') ? 8 : (t == L'x' || t == L'X') ? 16 : 10;
    const char* digits = t == L'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::wstring num;
    // Digits are prepended least significant first. Zero needs its own case because the loop would
    // produce nothing.
    if (mag == 0) num = L"0";
    while (mag) {
        num.insert(num.begin(), static_cast<wchar_t>(digits[mag % base]));
        mag /= base;
    }
    if (s.precision >= 0) {
        // At precision 0 a zero prints nothing, as in C. A precision also pads with leading zeros,
        // so 7 with %.3d gives "007".
        if (s.precision == 0 && num == L"0") num.clear();
        if (static_cast<int>(num.size()) < s.precision) num.insert(0, s.precision - num.size(), L'0');
    }
    // The 0x prefix is added only to nonzero values. Octal's # instead makes sure the digits start
    // with 0.
    if (s.alt && base == 16 && !num.empty() && num != L"0") num.insert(0, t == L'X' ? L"0X" : L"0x");
    if (s.alt && base == 8 && (num.empty() || num[0] != L'0')) num.insert(0, L"0");
    if (negative) num.insert(0, L"-");
    else if ((t == L'd' || t == L'i') && s.plus) num.insert(0, L"+");
    else if ((t == L'd' || t == L'i') && s.space) num.insert(0, L" ");
    Spec padSpec = s;
    // A precision turns off the 0 flag, so 7 with %08.3d becomes five spaces then "007".
    if (s.precision >= 0) padSpec.zero = false;
    return Pad(num, padSpec, true);
}

// Sends each format problem to the misuse channel, with the whole format as context.
void Report(const std::wstring& fmt, const std::string& what) {
    sim::Misuse("afx", "format-mismatch", what + " in format \"" + win::ToUtf8(fmt) + "\"");
}

// One conversion at a time: what follows '%' is read in steps
// (flags, width, precision, size), then the argument is converted by its type.
class Formatter {
public:
    // A null format is treated as empty.
    Formatter(const wchar_t* fmt, const FmtArg* args, size_t count)
        : m_fmt(fmt ? fmt : L""), m_args(args), m_count(count) {}

    std::wstring Run() {
        for (size_t i = 0; i < m_fmt.size(); ++i) {
            wchar_t c = m_fmt[i];
            if (c != L'%') {
                m_out += c;
                continue;
            }
            // "%%" emits one percent sign and consumes no argument.
            if (i + 1 < m_fmt.size() && m_fmt[i + 1] == L'%') {
                m_out += L'%';
                ++i;
                continue;
            }
            Spec s;
            size_t j = ReadSpec(i + 1, s);
            // The format ended before a type character, so the rest is copied as it stands after
            // the report.
            if (j >= m_fmt.size()) {
                Report(m_fmt, "incomplete conversion");
                m_out += m_fmt.substr(i);
                break;
            }
            s.type = m_fmt[j];
            i = j;
            Convert(s);
        }
        // Arguments left unconsumed are reported but not printed.
        if (m_next < m_count) Report(m_fmt, "surplus argument");
        return m_out;
    }

private:
    // Hands out arguments strictly in order. Once they run out, each request reports, sets a to
    // null and fails.
    bool TakeArg(const FmtArg*& a) {
        if (m_next >= m_count) {
            Report(m_fmt, "missing argument");
            a = nullptr;
            return false;
        }
        a = &m_args[m_next++];
        return true;
    }

    // Reads flags, width, precision and size from `j`; returns where the type is.
    size_t ReadSpec(size_t j, Spec& s) {
        // Flags may repeat and come in any order.
        for (; j < m_fmt.size(); ++j) {
            wchar_t f = m_fmt[j];
            if (f == L'-') s.left = true;
            else if (f == L'+') s.plus = true;
            else if (f == L' ') s.space = true;
            else if (f == L'0') s.zero = true;
            else if (f == L'#') s.alt = true;
            else break;
        }
        ReadNumber(j, s.width);
        // Any negative width other than the -1 default can only come from '*'. As in C, it means
        // left-justify by its magnitude.
        if (s.width < 0 && s.width != -1) {
            s.left = true;
            s.width = -s.width;
        }
        if (j < m_fmt.size() && m_fmt[j] == L'.') {
            ++j;
            // A point with no digits means precision 0, so "%.f" prints no fraction.
            s.precision = 0;
            ReadNumber(j, s.precision);
        }
        return ReadSize(j, s);
    }

    // A width or precision: digits, or '*' for the next argument.
    void ReadNumber(size_t& j, int& target) {
        // '*' consumes an argument even when it is not an integer. On a missing or wrong argument,
        // target keeps its prior value.
        if (j < m_fmt.size() && m_fmt[j] == L'*') {
            const FmtArg* a;
            if (TakeArg(a)) {
                if (a->kind == FmtArg::SignedInt) target = static_cast<int>(a->i);
                else if (a->kind == FmtArg::UnsignedInt) target = static_cast<int>(a->u);
                else Report(m_fmt, "'*' needs an integer");
            }
            ++j;
            return;
        }
        if (j < m_fmt.size() && std::iswdigit(m_fmt[j])) {
            target = 0;
            while (j < m_fmt.size() && std::iswdigit(m_fmt[j])) target = target * 10 + (m_fmt[j++] - L'0');
        }
    }

    // Size prefixes.
    size_t ReadSize(size_t j, Spec& s) {
        auto at = [&](wchar_t c) { return j < m_fmt.size() && m_fmt[j] == c; };
        if (m_fmt.compare(j, 3, L"I64") == 0) {
            s.size = Spec::LongLong;
            return j + 3;
        }
        if (m_fmt.compare(j, 3, L"I32") == 0) {
            s.size = Spec::Long;
            return j + 3;
        }
        if (m_fmt.compare(j, 2, L"ll") == 0) {
            s.size = Spec::LongLong;
            return j + 2;
        }
        // h and hh both mean Short, and they also mark strings and characters as narrow.
        if (m_fmt.compare(j, 2, L"hh") == 0 || at(L'h')) {
            s.size = Spec::Short;
            s.narrowSize = true;
            return j + (m_fmt.compare(j, 2, L"hh") == 0 ? 2 : 1);
        }
        if (at(L'l') || at(L'w')) {
            s.size = Spec::Long;
            s.wideSize = true;
            return j + 1;
        }
        if (at(L'L')) {
            s.size = Spec::LongDouble;
            return j + 1;
        }
        if (at(L'z') || at(L'j') || at(L't') || at(L'I')) {
            s.size = Spec::LongLong;
            return j + 1;
        }
        return j;
    }

    void Convert(const Spec& s) {
        switch (s.type) {
        case L'd': case L'i': case L'u': case L'o': case L'x': case L'X': return ConvertInteger(s);
        case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A': return ConvertFloat(s);
        case L'c': case L'C': return ConvertChar(s);
        case L's': case L'S': return ConvertString(s);
        case L'p': return ConvertPointer(s);
        case L'n':
            sim::Misuse("afx", "format-n", "%n is refused");
            // %n writes no memory, but its argument is still consumed so later conversions stay
            // aligned.
            if (m_next < m_count) ++m_next;
            m_out += kBad;
            return;
        default:
            // An unknown type consumes no argument.
            Report(m_fmt, "unknown conversion");
            m_out += kBad;
            return;
        }
    }

    // The next argument when it is of a kind `ok` accepts; else reports `wrong` and writes the mark.
    const FmtArg* ArgFor(bool (*ok)(const FmtArg&), const char* wrong) {
        const FmtArg* a = nullptr;
        if (!TakeArg(a)) {
            m_out += kBad;
            return nullptr;
        }
        // A null ok accepts any kind and leaves the check to the caller.
        if (ok && !ok(*a)) {
            Report(m_fmt, wrong);
            m_out += kBad;
            return nullptr;
        }
        return a;
    }

    static bool IsInteger(const FmtArg& a) { return a.kind == FmtArg::SignedInt || a.kind == FmtArg::UnsignedInt; }

    void ConvertInteger(const Spec& s) {
        if (const FmtArg* a = ArgFor(IsInteger, "integer conversion given a non-integer")) m_out += FormatInteger(*a, s);
    }

    void ConvertFloat(const Spec& s) {
        if (const FmtArg* a = ArgFor([](const FmtArg& x) { return x.kind == FmtArg::Double; },
                                     "floating conversion given a non-floating argument"))
            m_out += FormatFloat(a->d, s);
    }

    void ConvertChar(const Spec& s) {
        const FmtArg* a = ArgFor(IsInteger, "%c given a non-character");
        if (!a) return;
        // C alone means the narrow form unless l or w widens it, and h forces narrow for both c
        // and C.
        bool narrow = (s.type == L'C' && !s.wideSize) || s.narrowSize;
        unsigned long long v = a->kind == FmtArg::SignedInt ? static_cast<unsigned long long>(a->i) : a->u;
        std::wstring ch;
        if (narrow) {
            char b = static_cast<char>(v & 0xFF);
            // Only the low byte is kept, and it is decoded through the configured ANSI code page.
            ch = win::FromCodePage(std::string(1, b), sim::Settings().ansiCodePage);
        } else {
            ch = std::wstring(1, static_cast<wchar_t>(v));
        }
        m_out += Pad(ch, s, false);
    }

    void ConvertString(const Spec& s) {
        const FmtArg* a = ArgFor(nullptr, nullptr);
        if (!a) return;
        bool narrow = (s.type == L'S' && !s.wideSize) || s.narrowSize;
        std::wstring text;
        // The argument's kind must match the requested width. A null pointer of the matching kind
        // prints "(null)", and so does a null wide pointer under a narrow conversion.
        if (a->kind == FmtArg::WideStr && !narrow) {
            text = a->ws ? a->ws : L"(null)";
        } else if (a->kind == FmtArg::NarrowStr && narrow) {
            text = a->ns ? win::FromCodePage(a->ns, sim::Settings().ansiCodePage) : L"(null)";
        } else if (a->kind == FmtArg::WideStr && a->ws == nullptr) {
            text = L"(null)";
        } else {
            Report(m_fmt, narrow ? "8-bit string conversion given another argument"
                                 : "wide string conversion given another argument");
            m_out += kBad;
            return;
        }
        // Precision truncates the text, counted in wide characters.
        if (s.precision >= 0 && static_cast<int>(text.size()) > s.precision) text.resize(s.precision);
        m_out += Pad(text, s, false);
    }

    void ConvertPointer(const Spec& s) {
        const FmtArg* a = ArgFor(nullptr, nullptr);
        if (!a) return;
        char buf[32];
        // Pointers print as 16 uppercase hex digits, and with numeric false the 0 flag gives no
        // zero padding.
        std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a->p)));
        m_out += Pad(win::FromUtf8(buf), s, false);
    }

    std::wstring m_fmt;
    const FmtArg* m_args;
    size_t m_count;
    // Index of the next unused argument, advanced by '*', by conversions and by %n, and read by
    // the surplus check.
    size_t m_next = 0;
    std::wstring m_out;
};

}  // namespace

// Each call builds a fresh Formatter, so no state carries over between calls.
std::wstring FormatArgs(const wchar_t* fmtPtr, const FmtArg* args, size_t count) {
    return Formatter(fmtPtr, args, count).Run();
}

}  // namespace afx
