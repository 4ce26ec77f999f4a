#include "support/bench.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <fstream>
#include <sstream>
#endif

namespace bench {

void printBench(const std::string& name, double ours, double baseline, const std::string& unit) {
    // Durations and byte counts: less is better.
    const bool lessIsBetter = unit == "ms" || unit == "s" || unit == "us" || unit == "B";
    double ratio = 0;
    if (lessIsBetter)
        ratio = ours > 0 ? baseline / ours : 0;
    else
        ratio = baseline > 0 ? ours / baseline : 0;
    std::printf("BENCH %s ours=%.2f%s baseline=%.2f%s ratio=%.2f\n", name.c_str(), ours, unit.c_str(), baseline,
                unit.c_str(), ratio);
    std::fflush(stdout);
}

#ifdef _WIN32
std::uint64_t currentMemoryBytes() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc);
    return pmc.PrivateUsage;
}
std::uint64_t peakMemoryBytes() {
    PROCESS_MEMORY_COUNTERS pmc{};
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.PeakWorkingSetSize;
}
#else
static std::uint64_t statusField(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            std::istringstream fields(line.substr(std::string(key).size()));
            std::uint64_t kb = 0;
            fields >> kb;
            return kb * 1024;
        }
    }
    return 0;
}
std::uint64_t currentMemoryBytes() { return statusField("VmRSS:"); }
std::uint64_t peakMemoryBytes() { return statusField("VmHWM:"); }
#endif

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

}  // namespace bench
