#pragma once
// Shared by the benchmarks: timing, the BENCH line, memory readings and data locations.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs fn `runs` times and returns the median duration in milliseconds.
template <class Fn>
double medianMs(int runs, Fn&& fn);

// BENCH <name> ours=<ours><unit> baseline=<baseline><unit> ratio=<r>.
// For durations (unit "ms") and amounts of memory ("B", "MB") ratio = baseline/ours; for rates
// ("files/s", "MB/s", ...) ratio = ours/baseline: above 1 always means ours is better.
void printBench(const std::string& name, double ours, double baseline, const std::string& unit);

// Bytes of memory the process holds now (resident set / working set).
std::uint64_t currentMemoryBytes();
// Largest resident set / working set the process has had.
std::uint64_t peakMemoryBytes();

// The bare platform listing of a tree (an ASCII path): every folder listed once, every
// file counted with its size and time as the listing hands them over, nothing kept.
// Windows: FindFirstFileExW / FindNextFileW; elsewhere opendir / readdir with one fstatat
// per file for its size and time. Returns the number of files.
std::size_t rawListing(const std::string& root);

// An environment variable, or fallback when it is unset.
std::string envOr(const char* name, const std::string& fallback);

}  // namespace bench

#include <algorithm>
#include <vector>

template <class Fn>
double bench::medianMs(int runs, Fn&& fn) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        fn();
        times.push_back(msSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
