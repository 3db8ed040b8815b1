// The runtime part of the forms library: strings, exceptions, formatting,
// dates, rounding and the file-name helpers the settings program calls.
// String is a wide string like CString; 8-bit text exists only at the API
// boundaries (ini files, saved logs, the outside error library), in the
// run's ANSI code page.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "afx/format.h"
#include "win/windows.h"

typedef std::wstring String;
typedef std::wstring UnicodeString;
typedef std::string AnsiString;  // bytes in the ANSI code page

// Conversions at the 8-bit boundaries.
AnsiString ToAnsi(const String& text);
String FromAnsi(const AnsiString& text);

class Exception : public std::exception {
public:
    explicit Exception(const String& message) : Message(message), m_utf8(win::ToUtf8(message)) {}
    const char* what() const noexcept override { return m_utf8.c_str(); }
    String Message;

private:
    std::string m_utf8;
};
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// Format with the Windows printf rules of the stand-in's one formatter.
template <typename... Args>
String Format(const String& format, const Args&... args) {
    return afx::FormatW(format.c_str(), args...);
}

// Removes characters up to and including the space at both ends.
String Trim(const String& text);
String IntToStr(int value);
int StrToInt(const String& text);  // EConvertError for a text that is no integer
// Halves round to even, as the runtime of the forms library does.
int Round(double value);

// Days since 1899-12-30 with the time as the fraction, local time.
typedef double TDateTime;
// The virtual wall clock.
TDateTime Now();
// Tokens without regard to case: yyyy, yy, mm, m, dd, d, hh, h, nn, n, ss,
// s; "m"/"mm" right after an hour token is minutes. Other text is copied.
String FormatDateTime(const String& format, TDateTime time);

// "C:\a\b.txt" -> "C:\a\"
String ExtractFilePath(const String& fileName);
String ExtractFileExt(const String& fileName);
// A regular file through the stand-in's paths.
bool FileExists(const String& fileName);

// Colours: 0x00BBGGRR.
typedef int32_t TColor;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
constexpr TColor RGBColor(int r, int g, int b) { return static_cast<TColor>((b << 16) | (g << 8) | r); }
