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

struct Spec {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = -1;
    int precision = -1;
    enum Size { None, Short, Long, LongLong, LongDouble } size = None;
    bool narrowSize = false;  // h on strings and characters
    bool wideSize = false;    // l or w on strings and characters
    wchar_t type = 0;
};

const wchar_t* kBad = L"<?>";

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
    std::snprintf(small, sizeof small, "%.*f", prec + 20, v);
    std::string probe = small;
    size_t dot = probe.find('.');
    std::string tail = probe.substr(dot + 1 + prec);
    bool maybeTie = !tail.empty() && tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos;
    if (!maybeTie || prec > 300) {
        std::snprintf(small, sizeof small, "%.*f", prec, v);
        return small;
    }
    std::string exact(1500, '\0');
    int n = std::snprintf(exact.data(), exact.size(), "%.1100f", v);
    exact.resize(n);
    dot = exact.find('.');
    std::string after = exact.substr(dot + 1 + prec);
    bool tie = after[0] == '5' && after.find_first_not_of('0', 1) == std::string::npos;
    std::string kept = exact.substr(0, prec == 0 ? dot : dot + 1 + prec);
    if (!tie) {
        std::snprintf(small, sizeof small, "%.*f", prec, v);
        return small;
    }
    // Round the magnitude up.
    int i = static_cast<int>(kept.size()) - 1;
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
    kept.insert(static_cast<size_t>(i + 1), "1");
    return kept;
}

std::wstring FormatFloat(double v, const Spec& s) {
    int prec = s.precision < 0 ? 6 : s.precision;
    std::string body;
    if (std::isnan(v)) {
        body = std::signbit(v) ? "-nan" : "nan";
    } else if (std::isinf(v)) {
        body = v < 0 ? "-inf" : "inf";
    } else if (s.type == L'f' || s.type == L'F') {
        body = FixedDigits(v, prec);
        if (s.alt && prec == 0) body += '.';
    } else {
        char fmt[16];
        std::snprintf(fmt, sizeof fmt, "%%%s.*%c", s.alt ? "#" : "", static_cast<char>(s.type));
        char buf[512];
        std::snprintf(buf, sizeof buf, fmt, prec, v);
        body = buf;
    }
    if (body[0] != '-') {
        if (s.plus) body = "+" + body;
        else if (s.space) body = " " + body;
    }
    bool finite = std::isfinite(v);
    return Pad(win::FromUtf8(body), s, finite);
}

std::wstring FormatInteger(const FmtArg& a, const Spec& s) {
    bool isSigned = a.kind == FmtArg::SignedInt;
    unsigned long long mag;
    bool negative = false;
    wchar_t t = s.type;
    if (t == L'd' || t == L'i') {
        long long v = isSigned ? a.i : static_cast<long long>(a.u);
        if (s.size == Spec::Short) v = static_cast<short>(v);
        negative = v < 0;
        mag = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    } else {
        unsigned long long v = isSigned ? static_cast<unsigned long long>(a.i) : a.u;
        // Without a 64-bit size an unsigned conversion shows the 32-bit value,
        // as the original runtime does for a negative int.
        if (s.size == Spec::Short) v &= 0xFFFFull;
        else if (s.size != Spec::LongLong && isSigned && a.i < 0 && a.i >= INT32_MIN) v &= 0xFFFFFFFFull;
        mag = v;
    }
    unsigned base = (t == L'o') ? 8 : (t == L'x' || t == L'X') ? 16 : 10;
    const char* digits = t == L'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::wstring num;
    if (mag == 0) num = L"0";
    while (mag) {
        num.insert(num.begin(), static_cast<wchar_t>(digits[mag % base]));
        mag /= base;
    }
    if (s.precision >= 0) {
        if (s.precision == 0 && num == L"0") num.clear();
        if (static_cast<int>(num.size()) < s.precision) num.insert(0, s.precision - num.size(), L'0');
    }
    if (s.alt && base == 16 && !num.empty() && num != L"0") num.insert(0, t == L'X' ? L"0X" : L"0x");
    if (s.alt && base == 8 && (num.empty() || num[0] != L'0')) num.insert(0, L"0");
    if (negative) num.insert(0, L"-");
    else if ((t == L'd' || t == L'i') && s.plus) num.insert(0, L"+");
    else if ((t == L'd' || t == L'i') && s.space) num.insert(0, L" ");
    Spec padSpec = s;
    if (s.precision >= 0) padSpec.zero = false;
    return Pad(num, padSpec, true);
}

void Report(const std::wstring& fmt, const std::string& what) {
    sim::Misuse("afx", "format-mismatch", what + " in format \"" + win::ToUtf8(fmt) + "\"");
}

}  // namespace

std::wstring FormatArgs(const wchar_t* fmtPtr, const FmtArg* args, size_t count) {
    std::wstring fmt = fmtPtr ? fmtPtr : L"";
    std::wstring out;
    size_t next = 0;
    auto takeArg = [&](const FmtArg*& a) {
        if (next >= count) {
            Report(fmt, "missing argument");
            a = nullptr;
            return false;
        }
        a = &args[next++];
        return true;
    };
    for (size_t i = 0; i < fmt.size(); ++i) {
        wchar_t c = fmt[i];
        if (c != L'%') {
            out += c;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        Spec s;
        size_t j = i + 1;
        for (; j < fmt.size(); ++j) {
            wchar_t f = fmt[j];
            if (f == L'-') s.left = true;
            else if (f == L'+') s.plus = true;
            else if (f == L' ') s.space = true;
            else if (f == L'0') s.zero = true;
            else if (f == L'#') s.alt = true;
            else break;
        }
        auto readNumber = [&](int& target) {
            if (j < fmt.size() && fmt[j] == L'*') {
                const FmtArg* a;
                if (takeArg(a)) {
                    if (a->kind == FmtArg::SignedInt) target = static_cast<int>(a->i);
                    else if (a->kind == FmtArg::UnsignedInt) target = static_cast<int>(a->u);
                    else Report(fmt, "'*' needs an integer");
                }
                ++j;
                return;
            }
            if (j < fmt.size() && std::iswdigit(fmt[j])) {
                target = 0;
                while (j < fmt.size() && std::iswdigit(fmt[j])) target = target * 10 + (fmt[j++] - L'0');
            }
        };
        readNumber(s.width);
        if (s.width < 0 && s.width != -1) {
            s.left = true;
            s.width = -s.width;
        }
        if (j < fmt.size() && fmt[j] == L'.') {
            ++j;
            s.precision = 0;
            readNumber(s.precision);
        }
        // Size prefixes.
        if (fmt.compare(j, 3, L"I64") == 0) {
            s.size = Spec::LongLong;
            j += 3;
        } else if (fmt.compare(j, 3, L"I32") == 0) {
            s.size = Spec::Long;
            j += 3;
        } else if (fmt.compare(j, 2, L"ll") == 0) {
            s.size = Spec::LongLong;
            j += 2;
        } else if (fmt.compare(j, 2, L"hh") == 0) {
            s.size = Spec::Short;
            s.narrowSize = true;
            j += 2;
        } else if (j < fmt.size() && fmt[j] == L'h') {
            s.size = Spec::Short;
            s.narrowSize = true;
            ++j;
        } else if (j < fmt.size() && (fmt[j] == L'l' || fmt[j] == L'w')) {
            s.size = Spec::Long;
            s.wideSize = true;
            ++j;
        } else if (j < fmt.size() && fmt[j] == L'L') {
            s.size = Spec::LongDouble;
            ++j;
        } else if (j < fmt.size() && (fmt[j] == L'z' || fmt[j] == L'j' || fmt[j] == L't' || fmt[j] == L'I')) {
            s.size = Spec::LongLong;
            ++j;
        }
        if (j >= fmt.size()) {
            Report(fmt, "incomplete conversion");
            out += fmt.substr(i);
            break;
        }
        s.type = fmt[j];
        i = j;
        const FmtArg* a = nullptr;
        switch (s.type) {
        case L'd': case L'i': case L'u': case L'o': case L'x': case L'X':
            if (!takeArg(a)) { out += kBad; break; }
            if (a->kind != FmtArg::SignedInt && a->kind != FmtArg::UnsignedInt) {
                Report(fmt, "integer conversion given a non-integer");
                out += kBad;
                break;
            }
            out += FormatInteger(*a, s);
            break;
        case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A':
            if (!takeArg(a)) { out += kBad; break; }
            if (a->kind != FmtArg::Double) {
                Report(fmt, "floating conversion given a non-floating argument");
                out += kBad;
                break;
            }
            out += FormatFloat(a->d, s);
            break;
        case L'c': case L'C': {
            if (!takeArg(a)) { out += kBad; break; }
            if (a->kind != FmtArg::SignedInt && a->kind != FmtArg::UnsignedInt) {
                Report(fmt, "%c given a non-character");
                out += kBad;
                break;
            }
            bool narrow = (s.type == L'C' && !s.wideSize) || s.narrowSize;
            unsigned long long v = a->kind == FmtArg::SignedInt ? static_cast<unsigned long long>(a->i) : a->u;
            std::wstring ch;
            if (narrow) {
                char b = static_cast<char>(v & 0xFF);
                ch = win::FromCodePage(std::string(1, b), sim::Settings().ansiCodePage);
            } else {
                ch = std::wstring(1, static_cast<wchar_t>(v));
            }
            out += Pad(ch, s, false);
            break;
        }
        case L's': case L'S': {
            if (!takeArg(a)) { out += kBad; break; }
            bool narrow = (s.type == L'S' && !s.wideSize) || s.narrowSize;
            std::wstring text;
            if (a->kind == FmtArg::WideStr && !narrow) {
                text = a->ws ? a->ws : L"(null)";
            } else if (a->kind == FmtArg::NarrowStr && narrow) {
                text = a->ns ? win::FromCodePage(a->ns, sim::Settings().ansiCodePage) : L"(null)";
            } else if (a->kind == FmtArg::WideStr && a->ws == nullptr) {
                text = L"(null)";
            } else {
                Report(fmt, narrow ? "8-bit string conversion given another argument"
                                   : "wide string conversion given another argument");
                out += kBad;
                break;
            }
            if (s.precision >= 0 && static_cast<int>(text.size()) > s.precision) text.resize(s.precision);
            out += Pad(text, s, false);
            break;
        }
        case L'p': {
            if (!takeArg(a)) { out += kBad; break; }
            char buf[32];
            std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a->p)));
            out += Pad(win::FromUtf8(buf), s, false);
            break;
        }
        case L'n':
            sim::Misuse("afx", "format-n", "%n is refused");
            if (next < count) ++next;
            out += kBad;
            break;
        default:
            Report(fmt, "unknown conversion");
            out += kBad;
            break;
        }
    }
    if (next < count) Report(fmt, "surplus argument");
    return out;
}

}  // namespace afx
