/*
 * CTime keeps m_time as seconds since 1970 UTC. Local fields are obtained by adding the offset
 * from win::LocalTimeOffsetMinutes and splitting the result into calendar parts with std::chrono.
 * Format fills a strftime-like pattern from those parts, and FormatGmt skips the offset. The
 * constructor from calendar fields treats them as local time and subtracts the same offset.
 */
#include "afx/CTime.h"

#include <chrono>

#include "win/windows.h"

namespace {

using namespace std::chrono;

struct Parts {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

// floor<days> rounds toward negative infinity, so times before 1970 still leave rest in 0..86399.
// Example: t = 90061 gives 1970-01-02, 01:01:01, day of week 5 (Sunday is 0) and day of year 2.
Parts Split(__time64_t t) {
    sys_days day = floor<days>(sys_seconds(seconds(t)));
    long long rest = t - duration_cast<seconds>(day.time_since_epoch()).count();
    year_month_day ymd(day);
    sys_days jan1 = ymd.year() / January / 1;
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60),
            static_cast<int>(weekday(day).c_encoding()),
            static_cast<int>((day - jan1).count()) + 1};
}

long long LocalOffsetSeconds() { return win::LocalTimeOffsetMinutes() * 60LL; }

const wchar_t* const kDayNames[] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday",
                                    L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const kMonthNames[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                      L"July",    L"August",   L"September", L"October", L"November", L"December"};

CString FormatParts(const Parts& p, const wchar_t* format) {
    CString out;
    if (!format) return out;
    auto two = [&](int v) { out.AppendFormat(L"%02d", v); };
    for (const wchar_t* f = format; *f; ++f) {
        if (*f != L'%' || !f[1]) {
            out += *f;
            continue;
        }
        switch (*++f) {
        case L'Y': out.AppendFormat(L"%d", p.year); break;
        case L'y': two(p.year % 100); break;
        case L'm': two(p.month); break;
        case L'd': two(p.day); break;
        case L'H': two(p.hour); break;
        case L'I': two(p.hour % 12 == 0 ? 12 : p.hour % 12); break;
        case L'M': two(p.minute); break;
        case L'S': two(p.second); break;
        case L'p': out += p.hour < 12 ? L"AM" : L"PM"; break;
        case L'j': out.AppendFormat(L"%03d", p.dayOfYear); break;
        case L'w': out.AppendFormat(L"%d", p.dayOfWeek); break;
        case L'a': out += CString(kDayNames[p.dayOfWeek]).Left(3); break;
        case L'A': out += kDayNames[p.dayOfWeek]; break;
        case L'b': out += CString(kMonthNames[p.month - 1]).Left(3); break;
        case L'B': out += kMonthNames[p.month - 1]; break;
        case L'%': out += L'%'; break;
        default:
            out += L'%';
            out += *f;
            break;
        }
    }
    return out;
}

}  // namespace

// Fields are taken as local time, so the offset is subtracted. Example: with a +60 minute offset,
// local 2000-01-01 00:00 is stored 3600 s before UTC midnight.
CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    sys_days d = ::year{year} / static_cast<unsigned>(month) / static_cast<unsigned>(day);
    m_time = duration_cast<seconds>(d.time_since_epoch()).count() + (hour * 60LL + minute) * 60 + second -
             LocalOffsetSeconds();
}

CTime CTime::GetCurrentTime() {
    long long ms = win::WallClockUtcMs();
    // Divides rounding toward negative infinity. Example: -1500 ms becomes -2 s, not -1.
    return CTime(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

int CTime::GetYear() const { return Split(m_time + LocalOffsetSeconds()).year; }
int CTime::GetMonth() const { return Split(m_time + LocalOffsetSeconds()).month; }
int CTime::GetDay() const { return Split(m_time + LocalOffsetSeconds()).day; }
int CTime::GetHour() const { return Split(m_time + LocalOffsetSeconds()).hour; }
int CTime::GetMinute() const { return Split(m_time + LocalOffsetSeconds()).minute; }
int CTime::GetSecond() const { return Split(m_time + LocalOffsetSeconds()).second; }
// Shifts Split's Sunday = 0 encoding to 1..7, with Sunday as 1.
int CTime::GetDayOfWeek() const { return Split(m_time + LocalOffsetSeconds()).dayOfWeek + 1; }

CString CTime::Format(const wchar_t* format) const { return FormatParts(Split(m_time + LocalOffsetSeconds()), format); }

CString CTime::FormatGmt(const wchar_t* format) const { return FormatParts(Split(m_time), format); }
