// Wildcard patterns of names: acutWcMatch and the selection filters.
#include <cwctype>
#include <string>
#include <vector>

#include "arx/acedads.h"
#include "arx/drawingsim.h"

namespace {

// Every code unit at 0x80 or above counts as a letter for @ and so fails the . class.
bool IsLetter(wchar_t c) { return std::iswalpha(static_cast<wint_t>(c)) || c >= 0x80; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Matches text[ti..] against one pattern p[pi..] (already case-folded).
bool Match(const std::wstring& p, size_t pi, const std::wstring& t, size_t ti) {
    while (pi < p.size()) {
        wchar_t c = p[pi];
        if (c == L'*') {
            while (pi < p.size() && p[pi] == L'*') ++pi;
            if (pi == p.size()) return true;
            // Each split is tried, including the empty tail where k equals t.size(), so the star
            // can match nothing.
            for (size_t k = ti; k <= t.size(); ++k)
                if (Match(p, pi, t, k)) return true;
            return false;
        }
        if (ti >= t.size()) return false;
        wchar_t tc = t[ti];
        switch (c) {
        case L'?': break;
        case L'#':
            if (!IsDigit(tc)) return false;
            break;
        case L'@':
            if (!IsLetter(tc)) return false;
            break;
        case L'.':
            // Only characters that are neither letters nor digits match.
            if (IsLetter(tc) || IsDigit(tc)) return false;
            break;
        case L'`':
            // The backquote makes the next pattern character literal; a backquote at the end
            // compares as itself.
            if (pi + 1 < p.size()) ++pi;
            if (p[pi] != tc) return false;
            break;
        case L'[': {
            // The search starts two past the bracket, so a ] right after [ is a member, as in
            // []x].
            size_t close = p.find(L']', pi + 2);
            if (close == std::wstring::npos) {
                if (tc != c) return false;  // a lone "[" stands for itself
                break;
            }
            size_t k = pi + 1;
            bool negate = p[k] == L'~';
            if (negate) ++k;
            bool found = false;
            for (; k < close; ++k) {
                // a-z is a range; a - at either edge of the set is compared literally.
                if (k + 2 < close && p[k + 1] == L'-') {
                    if (tc >= p[k] && tc <= p[k + 2]) found = true;
                    k += 2;
                } else if (p[k] == tc) {
                    found = true;
                }
            }
            // Fails when membership equals the ~ flag: a member of a ~ set, or a non-member of a
            // plain one.
            if (found == negate) return false;
            pi = close;
            break;
        }
        default:
            if (c != tc) return false;
        }
        ++pi;
        ++ti;
    }
    // The pattern has run out, so the text must be used up as well.
    return ti == t.size();
}

// Splits at the commas that no backquote escapes.
std::vector<std::wstring> SplitPatterns(const std::wstring& list) {
    // Starts with one empty pattern, so an empty list yields a single empty pattern that matches
    // only empty text.
    std::vector<std::wstring> out(1);
    for (size_t i = 0; i < list.size(); ++i) {
        // An escaped comma is kept with its backquote so Match then compares it literally.
        if (list[i] == L'`' && i + 1 < list.size()) {
            out.back() += list[i];
            out.back() += list[++i];
        } else if (list[i] == L',') {
            out.emplace_back();
        } else {
            out.back() += list[i];
        }
    }
    return out;
}

}  // namespace

namespace arxsim {
// The patterns act as alternatives: any hit returns true, and a pattern starting with ~ hits when
// the text does not match the rest.
bool WildcardMatch(const std::wstring& text, const std::wstring& patterns) {
    std::wstring t = FoldCase(text);
    for (const std::wstring& raw : SplitPatterns(FoldCase(patterns))) {
        bool negate = !raw.empty() && raw[0] == L'~';
        bool hit = Match(raw, negate ? 1 : 0, t, 0);
        if (hit != negate) return true;
    }
    return false;
}
}  // namespace arxsim

int acutWcMatch(const ACHAR* text, const ACHAR* patterns) {
    // A failed match also returns RTERROR, the same code as a null argument.
    if (!text || !patterns) return RTERROR;
    return arxsim::WildcardMatch(text, patterns) ? RTNORM : RTERROR;
}
