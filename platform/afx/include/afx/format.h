// One formatter with the Windows wide-printf rules: %s and %ls take a wide
// string, %S and %hs an 8-bit one (ANSI code page), %c a wide character.
// The formatter sees each argument's C++ type, so a CString passed straight
// to Format works, and a mismatch prints <?> and is recorded as a misuse
// instead of reading garbage.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

namespace afx {

struct FmtArg {
    enum Kind { SignedInt, UnsignedInt, Double, WideStr, NarrowStr, Pointer, Unsupported } kind = Unsupported;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0.0;
    const wchar_t* ws = nullptr;
    const char* ns = nullptr;
    const void* p = nullptr;
    bool isChar = false;  // wchar_t/char argument (for %c)
};

inline FmtArg MakeFmtArg(const wchar_t* s) { FmtArg a; a.kind = FmtArg::WideStr; a.ws = s; return a; }
inline FmtArg MakeFmtArg(wchar_t* s) { return MakeFmtArg(static_cast<const wchar_t*>(s)); }
inline FmtArg MakeFmtArg(const char* s) { FmtArg a; a.kind = FmtArg::NarrowStr; a.ns = s; return a; }
inline FmtArg MakeFmtArg(char* s) { return MakeFmtArg(static_cast<const char*>(s)); }
inline FmtArg MakeFmtArg(const std::wstring& s) { return MakeFmtArg(s.c_str()); }
inline FmtArg MakeFmtArg(std::nullptr_t) { FmtArg a; a.kind = FmtArg::WideStr; a.ws = nullptr; return a; }
inline FmtArg MakeFmtArg(wchar_t c) { FmtArg a; a.kind = FmtArg::UnsignedInt; a.u = static_cast<unsigned long long>(c); a.isChar = true; return a; }
inline FmtArg MakeFmtArg(char c) { FmtArg a; a.kind = FmtArg::SignedInt; a.i = c; a.isChar = true; return a; }
inline FmtArg MakeFmtArg(bool b) { FmtArg a; a.kind = FmtArg::SignedInt; a.i = b ? 1 : 0; return a; }

template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t>)
FmtArg MakeFmtArg(T v) {
    FmtArg a;
    if constexpr (std::is_signed_v<T>) {
        a.kind = FmtArg::SignedInt;
        a.i = static_cast<long long>(v);
    } else {
        a.kind = FmtArg::UnsignedInt;
        a.u = static_cast<unsigned long long>(v);
    }
    return a;
}

template <typename T>
    requires std::is_enum_v<T>
FmtArg MakeFmtArg(T v) {
    return MakeFmtArg(static_cast<std::underlying_type_t<T>>(v));
}

template <typename T>
    requires std::is_floating_point_v<T>
FmtArg MakeFmtArg(T v) {
    FmtArg a;
    a.kind = FmtArg::Double;
    a.d = static_cast<double>(v);
    return a;
}

template <typename T>
    requires(std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, wchar_t> &&
             !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>)
FmtArg MakeFmtArg(T v) {
    FmtArg a;
    a.kind = FmtArg::Pointer;
    a.p = static_cast<const void*>(v);
    return a;
}

// Formats `fmt` with `count` arguments; mismatches are recorded as misuse.
std::wstring FormatArgs(const wchar_t* fmt, const FmtArg* args, size_t count);

template <typename... Args>
std::wstring FormatW(const wchar_t* fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(fmt, nullptr, 0);
    } else {
        const FmtArg list[] = {MakeFmtArg(args)...};
        return FormatArgs(fmt, list, sizeof...(Args));
    }
}

}  // namespace afx
