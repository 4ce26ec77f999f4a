/*
 * Formats benchmark results, reads the memory use of the process, walks folder trees and looks up
 * environment variables. Memory readings and the tree walk have a Windows version and a /proc and
 * POSIX version behind the same signatures. Nothing is kept between calls. The walk uses an
 * explicit stack of pending folders instead of recursion, so deep trees cost heap rather than call
 * stack.
 */
#include "support/bench.h"

#include <cstdio>
#include <cstdlib>

#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#endif

namespace bench {

void printBench(const std::string& name, double ours, double baseline, const std::string& unit) {
    // Durations and amounts of memory: less is better.
    const bool lessIsBetter = unit == "ms" || unit == "s" || unit == "us" || unit == "B" || unit == "MB";
    // Stays 0 when the divisor is not positive. For "ms", ours=20 and baseline=50 give 2.50; for
    // "files/s", ours=50 and baseline=20 give 2.50 too.
    double ratio = 0;
    if (lessIsBetter)
        ratio = ours > 0 ? baseline / ours : 0;
    else
        ratio = baseline > 0 ? ours / baseline : 0;
    std::printf("BENCH %s ours=%.2f%s baseline=%.2f%s ratio=%.2f\n", name.c_str(), ours, unit.c_str(), baseline,
                unit.c_str(), ratio);
    // Output to a pipe or file is buffered; flushing hands the line over at once, even if a later
    // step ends the process.
    std::fflush(stdout);
}

#ifdef _WIN32
std::uint64_t currentMemoryBytes() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    // The size argument tells the call that the longer EX structure was passed, which is what gets
    // PrivateUsage filled.
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc);
    return pmc.PrivateUsage;
}
std::uint64_t peakMemoryBytes() {
    PROCESS_MEMORY_COUNTERS pmc{};
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.PeakWorkingSetSize;
}
#else
// The key must include its colon, because the number is parsed right after it. "VmRSS: 2048 kB"
// returns 2097152; an unreadable file or a missing key returns 0.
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

#ifdef _WIN32
std::size_t rawListing(const std::string& root) {
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    std::vector<std::wstring> pending{L"\\\\?\\" + std::wstring(root.begin(), root.end())};
    WIN32_FIND_DATAW data;
    while (!pending.empty()) {
        const std::wstring folder = std::move(pending.back());
        pending.pop_back();
        HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            const wchar_t* name = data.cFileName;
            // Queueing "." or ".." would make the walk go round for ever.
            if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Junctions and directory links are not entered, since they can lead out of the
                // tree or back into it.
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) pending.push_back(folder + L'\\' + name);
                continue;
            }
            bytes += (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            bytes += data.ftLastWriteTime.dwLowDateTime & 1;
            ++files;
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    volatile std::uint64_t sink = bytes;  // keeps the reads
    (void)sink;
    return files;
}
#else
std::size_t rawListing(const std::string& root) {
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    // The stack holds open descriptors, not paths. A failed open leaves -1 here, which is dropped
    // when popped.
    std::vector<int> pending{open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    while (!pending.empty()) {
        const int fd = pending.back();
        pending.pop_back();
        if (fd < 0) continue;
        // On success the stream owns fd and closedir closes it; only after a failure must it be
        // closed by hand.
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            continue;
        }
        while (const dirent* d = readdir(dir)) {
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            if (d->d_type == DT_DIR) {
                // Opened relative to fd, so this must happen before closedir. O_NOFOLLOW refuses a
                // folder replaced by a link in the meantime.
                pending.push_back(openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
            } else if (d->d_type == DT_REG) {
                struct stat st {};
                if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                bytes += static_cast<std::uint64_t>(st.st_size) + (st.st_mtim.tv_nsec & 1);
                ++files;
            }
        }
        closedir(dir);
    }
    volatile std::uint64_t sink = bytes;  // keeps the reads
    (void)sink;
    return files;
}
#endif

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value ? std::string(value) : fallback;
}

}  // namespace bench
