/*
 * Implements CString and CStringA over std::wstring and std::string, converting between them
 * through the ANSI code page from the run's settings. Indices passed to the search and edit
 * methods are clamped rather than rejected; GetAt and SetAt report misuse and do nothing.
 * GetBuffer hands out the raw storage followed by guard characters, and ReleaseBuffer checks those
 * guards before fixing the length. While a buffer is out, m_bufferLength holds its size and is
 * otherwise negative. The C-runtime number parsers at the end saturate at the limits of their type
 * instead of wrapping.
 */
#include "afx/CString.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/unicode.h"

namespace {

constexpr wchar_t kGuard = 0xFDD0;  // noncharacter: never typed
constexpr int kGuardCount = 4;

// The whitespace removed by the parameterless trims: the ASCII controls TAB to CR, space, and the
// Unicode space and line/paragraph separators.
bool IsWhite(wchar_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Counts the matching prefix first and removes it with a single erase.
template <typename Pred>
void TrimLeftIf(std::wstring& s, Pred p) {
    size_t i = 0;
    while (i < s.size() && p(s[i])) ++i;
    s.erase(0, i);
}

template <typename Pred>
void TrimRightIf(std::wstring& s, Pred p) {
    size_t n = s.size();
    while (n > 0 && p(s[n - 1])) --n;
    s.resize(n);
}

// A null set matches nothing. c != 0 is needed because wcschr also finds the terminating NUL.
bool InSet(const wchar_t* set, wchar_t c) { return set && c != 0 && std::wcschr(set, c) != nullptr; }

}  // namespace

// A null pointer gives an empty string.
CString::CString(const char* s) : m_s(s ? win::FromCodePage(s, sim::Settings().ansiCodePage) : L"") {}
CString::CString(const CStringA& s) : CString(s.GetString()) {}
CStringA::CStringA(const wchar_t* s) : m_s(s ? win::ToCodePage(s, sim::Settings().ansiCodePage) : "") {}

// codePage 0 means the ANSI code page from the settings.
CW2A::CW2A(const wchar_t* s, unsigned codePage)
    : m_s(s ? win::ToCodePage(s, codePage ? codePage : sim::Settings().ansiCodePage) : "") {}
CA2W::CA2W(const char* s, unsigned codePage)
    : m_s(s ? win::FromCodePage(s, codePage ? codePage : sim::Settings().ansiCodePage) : L"") {}

// m_bufferLength is non-negative only between GetBuffer and ReleaseBuffer; misuse is reported, but
// the call still goes ahead.
void CString::CheckNoBuffer() const {
    if (m_bufferLength >= 0)
        sim::Misuse("afx", "buffer-not-released", "CString used between GetBuffer and ReleaseBuffer");
}

// Out-of-range indices are reported and yield 0.
wchar_t CString::GetAt(int i) const {
    if (i < 0 || i >= GetLength()) {
        sim::Misuse("afx", "index-out-of-range", "CString::GetAt(" + std::to_string(i) + ") on a string of length " +
                                                     std::to_string(GetLength()));
        return 0;
    }
    return m_s[i];
}

void CString::SetAt(int i, wchar_t ch) {
    if (i < 0 || i >= GetLength()) {
        sim::Misuse("afx", "index-out-of-range", "CString::SetAt(" + std::to_string(i) + ")");
        return;
    }
    m_s[i] = ch;
}

// Compares ordinally by UTF-16 unit; a null argument counts as empty. The result is reduced to -1,
// 0 or 1.
int CString::Compare(const wchar_t* s) const {
    int r = m_s.compare(s ? s : L"");
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Folds both sides with win::AsciiFold before comparing; the result is -1, 0 or 1.
int CString::CompareNoCase(const wchar_t* s) const {
    int r = win::AsciiFold(m_s).compare(win::AsciiFold(std::wstring(s ? s : L"")));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

CString CString::Left(int n) const {
    if (n <= 0) return CString();
    // substr clamps, so n past the end returns the whole string.
    return CString(m_s.substr(0, static_cast<size_t>(n)));
}

// Example: "abcdef".Right(2) takes substr(4), giving "ef".
CString CString::Right(int n) const {
    if (n <= 0) return CString();
    if (n >= GetLength()) return *this;
    return CString(m_s.substr(m_s.size() - n));
}

CString CString::Mid(int first) const {
    if (first < 0) first = 0;
    if (first >= GetLength()) return CString();
    return CString(m_s.substr(first));
}

// A negative first counts as 0; substr clamps n at the end of the string.
CString CString::Mid(int first, int n) const {
    if (first < 0) first = 0;
    if (n <= 0 || first >= GetLength()) return CString();
    return CString(m_s.substr(first, static_cast<size_t>(n)));
}

int CString::Find(wchar_t ch, int start) const {
    if (start < 0) start = 0;
    // A start at or past the end finds nothing.
    if (start >= GetLength()) return -1;
    size_t p = m_s.find(ch, start);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const wchar_t* sub, int start) const {
    if (!sub) return -1;
    if (start < 0) start = 0;
    // start == length is allowed, so an empty sub is found at the end.
    if (start > GetLength()) return -1;
    size_t p = m_s.find(sub, start);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(wchar_t ch) const {
    size_t p = m_s.rfind(ch);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const wchar_t* set) const {
    if (!set) return -1;
    size_t p = m_s.find_first_of(set);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// MakeUpper uses win::AsciiUpper, and MakeLower uses win::AsciiFold, the folding CompareNoCase
// relies on.
CString& CString::MakeUpper() {
    m_s = win::AsciiUpper(std::move(m_s));
    return *this;
}

CString& CString::MakeLower() {
    m_s = win::AsciiFold(std::move(m_s));
    return *this;
}

CString& CString::MakeReverse() {
    std::wstring r(m_s.rbegin(), m_s.rend());
    m_s.swap(r);
    return *this;
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }
CString& CString::TrimLeft() { TrimLeftIf(m_s, IsWhite); return *this; }
CString& CString::TrimRight() { TrimRightIf(m_s, IsWhite); return *this; }
CString& CString::Trim(wchar_t ch) { return TrimLeft(ch).TrimRight(ch); }
CString& CString::Trim(const wchar_t* set) { return TrimLeft(set).TrimRight(set); }
CString& CString::TrimLeft(wchar_t ch) { TrimLeftIf(m_s, [ch](wchar_t c) { return c == ch; }); return *this; }
CString& CString::TrimLeft(const wchar_t* set) { TrimLeftIf(m_s, [set](wchar_t c) { return InSet(set, c); }); return *this; }
CString& CString::TrimRight(wchar_t ch) { TrimRightIf(m_s, [ch](wchar_t c) { return c == ch; }); return *this; }
CString& CString::TrimRight(const wchar_t* set) { TrimRightIf(m_s, [set](wchar_t c) { return InSet(set, c); }); return *this; }

int CString::Replace(wchar_t from, wchar_t to) {
    int n = 0;
    for (wchar_t& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

// Builds the result in a separate string, replacing non-overlapping hits from left to right.
// Example: "aaa" with "aa"→"b" gives "ba" and returns 1. An empty or null from changes nothing; a
// null to deletes each hit.
int CString::Replace(const wchar_t* from, const wchar_t* to) {
    if (!from || !*from) return 0;
    std::wstring f(from), t(to ? to : L"");
    int n = 0;
    std::wstring out;
    size_t pos = 0;
    while (true) {
        size_t hit = m_s.find(f, pos);
        if (hit == std::wstring::npos) break;
        out.append(m_s, pos, hit - pos);
        out += t;
        pos = hit + f.size();
        ++n;
    }
    // With no hit, m_s is left exactly as it was.
    if (n) {
        out.append(m_s, pos, std::wstring::npos);
        m_s.swap(out);
    }
    return n;
}

// Returns how many characters were removed.
int CString::Remove(wchar_t ch) {
    size_t before = m_s.size();
    std::erase(m_s, ch);
    return static_cast<int>(before - m_s.size());
}

// The index is clamped into 0..length; the new length is returned.
int CString::Insert(int index, wchar_t ch) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    m_s.insert(m_s.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* s) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (s) m_s.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase clamps the count. Example: "abcdef".Delete(4, 10) leaves "abcd" and returns 4.
    if (count > 0 && index < GetLength()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// Longest prefix whose characters are all in set; a null set yields an empty string.
CString CString::SpanIncluding(const wchar_t* set) const {
    size_t i = 0;
    while (i < m_s.size() && InSet(set, m_s[i])) ++i;
    return Left(static_cast<int>(i));
}

CString CString::SpanExcluding(const wchar_t* set) const {
    size_t i = 0;
    while (i < m_s.size() && !InSet(set, m_s[i])) ++i;
    return Left(static_cast<int>(i));
}

// Skips leading delimiters, returns the run up to the next delimiter, and moves start just past
// that delimiter, or to the length when the token ends the string. Example: "a,,b" with "," from 0
// gives "a" with start 2, then "b" with start 4, then empty with start -1.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t b = m_s.find_first_not_of(delimiters ? delimiters : L"", start);
    if (b == std::wstring::npos) {
        start = -1;
        return CString();
    }
    size_t e = m_s.find_first_of(delimiters ? delimiters : L"", b);
    if (e == std::wstring::npos) e = m_s.size();
    start = static_cast<int>(e == m_s.size() ? e : e + 1);
    return CString(m_s.substr(b, e - b));
}

// Grows the storage to max(minLength, length), zero-fills the new part and writes kGuardCount
// guards just past it. Example: "ab" with GetBuffer(5) holds a, b, 0, 0, 0 and then four guards.
wchar_t* CString::GetBuffer(int minLength) {
    CheckNoBuffer();
    int n = minLength > GetLength() ? minLength : GetLength();
    size_t keep = m_s.size();
    m_s.resize(static_cast<size_t>(n) + kGuardCount, L'\0');
    for (size_t i = keep; i < static_cast<size_t>(n); ++i) m_s[i] = L'\0';
    for (int g = 0; g < kGuardCount; ++g) m_s[n + g] = kGuard;
    m_bufferLength = n;
    return m_s.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
    wchar_t* p = GetBuffer(length);
    return p;
}

// Any changed guard is reported as an overrun. A negative newLength keeps the text up to the first
// NUL within the handed-out length; any other value is capped at that length.
void CString::ReleaseBuffer(int newLength) {
    if (m_bufferLength < 0) {
        sim::Misuse("afx", "release-without-buffer", "ReleaseBuffer without GetBuffer");
        return;
    }
    int n = m_bufferLength;
    m_bufferLength = -1;
    for (int g = 0; g < kGuardCount; ++g)
        if (m_s[n + g] != kGuard) {
            sim::Misuse("afx", "buffer-overrun", "write past the length handed out by GetBuffer");
            break;
        }
    if (newLength < 0) {
        size_t z = 0;
        while (z < static_cast<size_t>(n) && m_s[z] != L'\0') ++z;
        m_s.resize(z);
    } else {
        m_s.resize(static_cast<size_t>(newLength < n ? newLength : n));
    }
}

// ---- C runtime -----------------------------------------------------------

namespace {
// Skips C whitespace, takes one sign, then accumulates digits in 128 bits and stops at the first
// non-digit; no digits gives 0. Accumulation stops once it passes hi + 1, so very long inputs
// cannot overflow. Example for int: "-2147483648" reaches exactly hi + 1, is negated and fits;
// "99999999999" saturates to INT_MAX.
template <typename T>
T ParseInteger(const wchar_t* s, T lo, T hi) {
    if (!s) return 0;
    while (*s == L' ' || *s == L'\t' || *s == L'\r' || *s == L'\n' || *s == L'\v' || *s == L'\f') ++s;
    bool neg = false;
    if (*s == L'+' || *s == L'-') neg = *s++ == L'-';
    __int128 v = 0;
    bool saturated = false;
    while (*s >= L'0' && *s <= L'9') {
        if (!saturated) {
            v = v * 10 + (*s - L'0');
            if (v > static_cast<__int128>(hi) + 1) saturated = true;
        }
        ++s;
    }
    if (neg) v = -v;
    if (saturated || v > hi) return neg ? lo : hi;
    if (v < lo) return lo;
    return static_cast<T>(v);
}
}  // namespace

int _wtoi(const wchar_t* s) { return ParseInteger<int>(s, INT_MIN, INT_MAX); }
// Parsed as int32_t, so the range is 32 bits whatever the size of long.
long _wtol(const wchar_t* s) { return ParseInteger<int32_t>(s, INT32_MIN, INT32_MAX); }
long long _wtoi64(const wchar_t* s) { return ParseInteger<long long>(s, LLONG_MIN, LLONG_MAX); }
// A null string gives 0.0; otherwise wcstod parses as much as it can.
double _wtof(const wchar_t* s) { return s ? std::wcstod(s, nullptr) : 0.0; }
unsigned long _wcstoul(const wchar_t* s, wchar_t** end, int base) { return std::wcstoul(s, end, base); }

// Goes through CompareNoCase, so the result is -1, 0 or 1.
int _wcsicmp(const wchar_t* a, const wchar_t* b) {
    return CString(a).CompareNoCase(b ? b : L"");
}
