#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// Quick mode (AAF_BENCH_QUICK set, as in the test run) only checks that a
// benchmark runs; the figures come from a full run.
inline bool BenchQuick()
{
    return std::getenv("AAF_BENCH_QUICK") != nullptr;
}

// Median time of one call in microseconds, over `reps` timed calls.
template <class F> double MedianMicros(F &&fn, int reps)
{
    if (BenchQuick())
        reps = std::min(reps, 3);
    std::vector<double> times;
    fn(); // warm-up
    for (int i = 0; i < reps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// The processor time of the whole process (every thread's) in microseconds,
// which a busy machine stretches less than the wall clock.
inline double ProcessCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Median processor time of one call in microseconds, over `reps` timed calls.
template <class F> double MedianCpuMicros(F &&fn, int reps)
{
    if (BenchQuick())
        reps = std::min(reps, 3);
    std::vector<double> times;
    fn(); // warm-up
    for (int i = 0; i < reps; ++i) {
        const double start = ProcessCpuMicros();
        fn();
        times.push_back(ProcessCpuMicros() - start);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

inline void Report(const char *what, double micros, const char *against, double base)
{
    std::printf("%-44s %10.1f us   %6.2fx %s\n", what, micros, micros / base, against);
}

// The heading of a table whose columns are runs of the same work, one column
// for each of `columns` (what the run was given: "1 thread" ...), under `what`.
inline void ReportColumns(const char *what, const std::vector<std::string> &columns)
{
    std::printf("%-44s", what);
    for (const std::string &column : columns)
        std::printf(" %21s", column.c_str());
    std::printf("\n");
}

// One row of such a table: each column's time and its ratio to `base`.
inline void ReportRow(const char *what, const std::vector<double> &micros, double base)
{
    std::printf("%-44s", what);
    for (const double m : micros)
        std::printf(" %10.1f us %6.2fx", m, m / base);
    std::printf("\n");
}
