// What every benchmark times with: one run's seconds and the median of runs;
// and how it reports its targets.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <vector>

#include <time.h>

inline double Seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time (user and system, every thread of the process) a
// run takes: on a shared machine, what the work costs whatever else runs.
inline double ProcessorSeconds(const std::function<void()>& work) {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double start = now();
    work();
    return now() - start;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The exit status of a benchmark that ran through and missed a target;
// scripts/bench.sh tells it from a benchmark that failed. bench/qevbench.py
// uses the same number.
constexpr int kTargetNotMet = 3;

// Each target checked prints one line, "target met: ..." or "target not
// met: ...", the figure against its limit; Status() is the exit status.
class Targets {
public:
    void Check(bool met, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        std::printf("target %s: ", met ? "met" : "not met");
        va_list args;
        va_start(args, format);
        std::vprintf(format, args);
        va_end(args);
        std::printf("\n");
        m_missed = m_missed || !met;
    }
    int Status() const { return m_missed ? kTargetNotMet : 0; }

private:
    bool m_missed = false;
};
