// The virtual wall clock: it starts at the run's setting and moves with the
// virtual millisecond clock, so a pinned run stamps the same times every time.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/windows.h"

namespace {

using namespace std::chrono;

struct LocalDateTime {
    int y, mo, d, h, mi, s;
};

// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", a date and time that exist.
bool ParseDateTime(const std::string& text, LocalDateTime& out) {
    LocalDateTime t{};
    char sep = 0;
    int used = 0;
    // %n records how many characters were read, so trailing text makes used differ from the length
    // and fails the parse; sep must be 'T' or a space.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.y, &t.mo, &t.d, &sep, &t.h, &t.mi, &t.s, &used) != 7 ||
        used != static_cast<int>(text.size()) || (sep != 'T' && sep != ' '))
        return false;
    if (t.mo < 1 || t.mo > 12 || t.d < 1 || t.d > 31) return false;
    // The calendar check rejects days that the month lacks, such as 2023-02-29, which the range
    // test above lets through.
    if (!(year{t.y} / month{static_cast<unsigned>(t.mo)} / static_cast<unsigned>(t.d)).ok()) return false;
    // Seconds stop at 59, so a leap second of 60 is refused.
    if (t.h < 0 || t.h > 23 || t.mi < 0 || t.mi > 59 || t.s < 0 || t.s > 59) return false;
    out = t;
    return true;
}

// The form the run's setting holds.
std::string FormatDateTime(const LocalDateTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.y, t.mo, t.d, t.h, t.mi, t.s);
    return text;
}

// The run's start as local time, in milliseconds since 1970 (local epoch).
long long StartLocalMs() {
    const std::string& text = sim::Settings().wallClockStart;
    LocalDateTime t{2024, 3, 5, 9, 7, 2};  // kept when the setting is no date and time
    // ParseDateTime writes t only on success, so the default above survives a failed parse.
    if (!ParseDateTime(text, t))
        sim::Advisory("win", "bad-wall-clock", "wall-clock start '" + text + "' is not YYYY-MM-DD HH:MM:SS");
    sys_days day = year{t.y} / month{static_cast<unsigned>(t.mo)} / static_cast<unsigned>(t.d);
    // The local date and time are counted as if they were UTC. For 09:07:02 that is the day's
    // midnight plus 32,822,000 ms.
    return duration_cast<milliseconds>(day.time_since_epoch()).count() + ((t.h * 60LL + t.mi) * 60 + t.s) * 1000;
}

void Split(long long ms, LPSYSTEMTIME out) {
    if (!out) return;
    // floor keeps a time before 1970 on the correct day, so rest always falls between 0 and
    // 86,399,999.
    sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(ms)));
    long long rest = ms - duration_cast<milliseconds>(day.time_since_epoch()).count();
    year_month_day ymd(day);
    out->wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    out->wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    out->wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    // c_encoding numbers the days from Sunday as 0 to Saturday as 6.
    out->wDayOfWeek = static_cast<WORD>(weekday(day).c_encoding());
    out->wHour = static_cast<WORD>(rest / 3600000);
    out->wMinute = static_cast<WORD>(rest / 60000 % 60);
    out->wSecond = static_cast<WORD>(rest / 1000 % 60);
    out->wMilliseconds = static_cast<WORD>(rest % 1000);
}

}  // namespace

namespace sim {

void UseMachineClock(RunSettings& settings) {
    time_t now = ::time(nullptr);
    struct tm local {};
    if (!localtime_r(&now, &local)) return;
    settings.wallClockStart = FormatDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                              local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec});
    // tm_gmtoff is in seconds east of UTC; the setting keeps minutes.
    settings.timeZoneMinutes = static_cast<int>(local.tm_gmtoff / 60);
}

bool PinWallClock(RunSettings& settings, const std::string& text) {
    LocalDateTime t{};
    if (!ParseDateTime(text, t)) return false;
    settings.wallClockStart = FormatDateTime(t);
    return true;
}

}  // namespace sim

namespace win {

int LocalTimeOffsetMinutes() { return sim::Settings().timeZoneMinutes; }

long long WallClockUtcMs() {
    unsigned long long start = sim::Settings().clockStartMs, now = ClockNow();
    long long elapsed = now > start ? static_cast<long long>(now - start) : 0;
    // Turns the local start into UTC by subtracting the zone offset, then adds the virtual time
    // since the clock's start. A clock behind its start counts as zero elapsed. With an offset of
    // +60, a local start of 09:07:02 becomes 08:07:02 UTC.
    return StartLocalMs() - LocalTimeOffsetMinutes() * 60000LL + elapsed;
}

}  // namespace win

void GetSystemTime(LPSYSTEMTIME time) { Split(win::WallClockUtcMs(), time); }

void GetLocalTime(LPSYSTEMTIME time) {
    // Adds the offset back, so local time is the pinned start plus the elapsed virtual time.
    Split(win::WallClockUtcMs() + win::LocalTimeOffsetMinutes() * 60000LL, time);
}
