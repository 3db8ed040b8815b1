// The wide string type of every interface of the programs.
#pragma once
#include <string>
#include "afx/format.h"
#include "win/types.h"

class CStringA;

class CString {
public:
    CString() = default;
    // A null pointer gives an empty string rather than reaching the std::wstring constructor with
    // null.
    CString(const wchar_t* s) : m_s(s ? s : L"") {}
    CString(const std::wstring& s) : m_s(s) {}
    CString(std::wstring&& s) : m_s(std::move(s)) {}
    CString(const char* s);  // from the ANSI code page
    CString(const CStringA& s);
    // A count of zero or less gives an empty string rather than a huge size from the conversion.
    CString(wchar_t ch, int count = 1) : m_s(count > 0 ? count : 0, ch) {}
    // Copies exactly length characters, embedded NULs included. A null pointer or a length of zero
    // or less gives an empty string.
    CString(const wchar_t* s, int length) : m_s(s ? std::wstring(s, length > 0 ? length : 0) : std::wstring()) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const wchar_t* s) { m_s = s ? s : L""; return *this; }
    CString& operator=(wchar_t ch) { m_s.assign(1, ch); return *this; }
    CString& operator=(const char* s) { return *this = CString(s); }

    // The pointer follows std::wstring::c_str rules: any change to the string, or its destruction,
    // invalidates it.
    operator const wchar_t*() const { return m_s.c_str(); }
    const wchar_t* GetString() const { return m_s.c_str(); }
    const std::wstring& Str() const { return m_s; }

    // Narrows the std::wstring size to int, as the rest of the int-indexed interface expects.
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    wchar_t GetAt(int i) const;
    void SetAt(int i, wchar_t ch);
    // Read-only; writing a character goes through SetAt.
    wchar_t operator[](int i) const { return GetAt(i); }

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(const wchar_t* s) { if (s) m_s += s; return *this; }
    CString& operator+=(wchar_t ch) { m_s += ch; return *this; }

    int Compare(const wchar_t* s) const;
    int CompareNoCase(const wchar_t* s) const;

    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int n) const;
    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* set) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* set);
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* set);
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* set);
    int Replace(wchar_t from, wchar_t to);
    int Replace(const wchar_t* from, const wchar_t* to);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, const wchar_t* s);
    int Delete(int index, int count = 1);
    CString SpanIncluding(const wchar_t* set) const;
    CString SpanExcluding(const wchar_t* set) const;
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    template <typename... Args>
    void Format(const wchar_t* fmt, const Args&... args) {
        m_s = afx::FormatW(fmt, args...);
    }
    template <typename... Args>
    void AppendFormat(const wchar_t* fmt, const Args&... args) {
        m_s += afx::FormatW(fmt, args...);
    }

    // Out-buffer protocol: GetBuffer hands out room for n characters; the
    // caller writes and ReleaseBuffer fixes the length (-1: up to the first NUL).
    wchar_t* GetBuffer(int minLength = 0);
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    void CheckNoBuffer() const;
    std::wstring m_s;
    int m_bufferLength = -1;  // length handed out by GetBuffer, -1 when none
};

// Lets a CString be passed to Format or AppendFormat, where it is formatted as its wide character
// pointer.
inline afx::FmtArg MakeFmtArg(const CString& s) { return afx::MakeFmtArg(s.GetString()); }

// A null wchar_t pointer on either side counts as an empty string in concatenation and comparison
// alike.
inline CString operator+(const CString& a, const CString& b) { return CString(a.Str() + b.Str()); }
inline CString operator+(const CString& a, const wchar_t* b) { return CString(a.Str() + (b ? b : L"")); }
inline CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.Str()); }
inline CString operator+(const CString& a, wchar_t b) { return CString(a.Str() + b); }
inline CString operator+(wchar_t a, const CString& b) { return CString(std::wstring(1, a) + b.Str()); }
// Compares contents exactly, so case matters; CompareNoCase ignores it.
inline bool operator==(const CString& a, const CString& b) { return a.Str() == b.Str(); }
inline bool operator==(const CString& a, const wchar_t* b) { return a.Str() == (b ? b : L""); }
inline bool operator==(const wchar_t* a, const CString& b) { return b == a; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
inline bool operator!=(const wchar_t* a, const CString& b) { return !(b == a); }
// Ordering is std::wstring's lexicographic order of wchar_t values, so L"B" sorts before L"a".
inline bool operator<(const CString& a, const CString& b) { return a.Str() < b.Str(); }
inline bool operator>(const CString& a, const CString& b) { return b.Str() < a.Str(); }

// 8-bit string in the run's ANSI code page.
class CStringA {
public:
    CStringA() = default;
    // A null pointer gives an empty string, as with CString.
    CStringA(const char* s) : m_s(s ? s : "") {}
    CStringA(const std::string& s) : m_s(s) {}
    CStringA(const wchar_t* s);
    // Delegates to the wide-pointer constructor, so a CString and a wchar_t pointer are converted
    // the same way.
    CStringA(const CString& s) : CStringA(s.GetString()) {}
    operator const char*() const { return m_s.c_str(); }
    const char* GetString() const { return m_s.c_str(); }
    const std::string& Str() const { return m_s; }
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    CStringA& operator+=(const char* s) { if (s) m_s += s; return *this; }

private:
    std::string m_s;
};

inline afx::FmtArg MakeFmtArg(const CStringA& s) { return afx::MakeFmtArg(s.GetString()); }

// Conversion helpers of the original runtime (through the ANSI code page).
class CW2A {
public:
    // Holds the converted text itself: the pointer it yields lives only as long as this object,
    // and a temporary dies at the end of its full expression.
    explicit CW2A(const wchar_t* s, unsigned codePage = 0);
    operator const char*() const { return m_s.c_str(); }
private:
    std::string m_s;
};
class CA2W {
public:
    explicit CA2W(const char* s, unsigned codePage = 0);
    operator const wchar_t*() const { return m_s.c_str(); }
private:
    std::wstring m_s;
};
// The T names resolve to the wide-to-narrow and narrow-to-wide forms, because text here is
// wchar_t.
typedef CW2A CT2A;
typedef CA2W CA2T;
typedef CW2A CT2CA;

// C runtime text and number functions of the original (C locale).
int _wtoi(const wchar_t* s);
long _wtol(const wchar_t* s);
long long _wtoi64(const wchar_t* s);
double _wtof(const wchar_t* s);
unsigned long _wcstoul(const wchar_t* s, wchar_t** end, int base);
// Each _t name maps to its wide form: _ttoi to the _wtoi declared here, and _tcstod, _tcslen and
// the others straight to the standard wcs functions.
#define _ttoi _wtoi
#define _ttol _wtol
#define _ttof _wtof
#define _tcstoul _wcstoul
#define _tcstod wcstod
#define _tcslen wcslen
#define _tcscmp wcscmp
#define _tcsicmp _wcsicmp
#define _tcsncpy wcsncpy
#define _tcscpy wcscpy
// Declared here because _tcsicmp maps to it, and it is not a standard wide function.
int _wcsicmp(const wchar_t* a, const wchar_t* b);
