// Time stamps of the dialog framework, read from the run's virtual wall
// clock and shown in its local time.
#pragma once
#include <cstdint>
#include "afx/CString.h"

typedef int64_t __time64_t;

class CTime {
public:
    CTime() = default;
    explicit CTime(__time64_t time) : m_time(time) {}
    // A local date and time.
    CTime(int year, int month, int day, int hour, int minute, int second);

    static CTime GetCurrentTime();
    __time64_t GetTime() const { return m_time; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    // strftime-style: %Y %y %m %d %H %I %M %S %p %j %w %a %A %b %B %%, in
    // local time; FormatGmt the same in UTC. Other specifiers are copied.
    CString Format(const wchar_t* format) const;
    CString FormatGmt(const wchar_t* format) const;

    bool operator==(const CTime& other) const { return m_time == other.m_time; }
    bool operator!=(const CTime& other) const { return m_time != other.m_time; }
    bool operator<(const CTime& other) const { return m_time < other.m_time; }

private:
    __time64_t m_time = 0;  // seconds since 1970-01-01 00:00 UTC
};
