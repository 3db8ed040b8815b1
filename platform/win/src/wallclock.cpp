// The virtual wall clock: it moves with the virtual millisecond clock, so
// time stamps are the same on every run.
#include <chrono>
#include <cstdio>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/windows.h"

namespace {

using namespace std::chrono;

// The run's start as local time, in milliseconds since 1970 (local epoch).
long long StartLocalMs() {
    const std::string& text = sim::Settings().wallClockStart;
    int y = 2024, mo = 3, d = 5, h = 9, mi = 7, s = 2;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) {
        sim::Advisory("win", "bad-wall-clock", "wall-clock start '" + text + "' is not YYYY-MM-DD HH:MM:SS");
        y = 2024, mo = 3, d = 5, h = 9, mi = 7, s = 2;
    }
    sys_days day = year{y} / month{static_cast<unsigned>(mo)} / static_cast<unsigned>(d);
    return duration_cast<milliseconds>(day.time_since_epoch()).count() + ((h * 60LL + mi) * 60 + s) * 1000;
}

void Split(long long ms, LPSYSTEMTIME out) {
    if (!out) return;
    sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(ms)));
    long long rest = ms - duration_cast<milliseconds>(day.time_since_epoch()).count();
    year_month_day ymd(day);
    out->wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    out->wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    out->wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    out->wDayOfWeek = static_cast<WORD>(weekday(day).c_encoding());
    out->wHour = static_cast<WORD>(rest / 3600000);
    out->wMinute = static_cast<WORD>(rest / 60000 % 60);
    out->wSecond = static_cast<WORD>(rest / 1000 % 60);
    out->wMilliseconds = static_cast<WORD>(rest % 1000);
}

}  // namespace

namespace win {

int LocalTimeOffsetMinutes() { return sim::Settings().timeZoneMinutes; }

long long WallClockUtcMs() {
    unsigned long long start = sim::Settings().clockStartMs, now = ClockNow();
    long long elapsed = now > start ? static_cast<long long>(now - start) : 0;
    return StartLocalMs() - LocalTimeOffsetMinutes() * 60000LL + elapsed;
}

}  // namespace win

void GetSystemTime(LPSYSTEMTIME time) { Split(win::WallClockUtcMs(), time); }

void GetLocalTime(LPSYSTEMTIME time) {
    Split(win::WallClockUtcMs() + win::LocalTimeOffsetMinutes() * 60000LL, time);
}
