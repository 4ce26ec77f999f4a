// Recursive scan of the 100,000-file benchmark tree: files per second beside a plain
// baseline in the same run, and the heap the finished entry list holds.
//   Windows: baseline is std::filesystem::recursive_directory_iterator reading each
//            file's size and last-write time (what a scan without the listing data costs).
//   Linux:   baseline is find DIR -type f -printf '%s %T@\n'.
// A second pair sets the scan beside the bare listing it is built on (scan_vs_raw_listing):
//   Windows: FindFirstFileExW / FindNextFileW over the tree, nothing else;
//   Linux:   opendir / readdir with one fstatat per file for its size and time.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "catalog/file_details.h"
#include "catalog/scan.h"
#include "common/file_reader.h"
#include "support/bench.h"

#ifdef _WIN32
#include <windows.h>
#endif

// Counts the bytes held on the heap, so the entry list's footprint can be read exactly.
namespace {
std::atomic<long long> heapBytes{0};
constexpr std::size_t kHeader = 16;  // keeps the block's size; keeps 16-byte alignment
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    heapBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return static_cast<char*>(block) + kHeader;
}
void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    heapBytes.fetch_sub(static_cast<long long>(*static_cast<std::size_t*>(block)), std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

constexpr int kRuns = 5;
constexpr int kScanVsRawRuns = 9;

#ifdef _WIN32
const char* const kBaselineName = "std::filesystem::recursive_directory_iterator + file_size + last_write_time";

std::size_t baselineScan(const std::string& tree) {
    namespace fs = std::filesystem;
    std::size_t files = 0;
    std::error_code error;
    std::uintmax_t bytes = 0;
    for (fs::recursive_directory_iterator it(fs::path(tree), fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        bytes += it->file_size(error);
        (void)it->last_write_time(error);
        ++files;
    }
    // Publishing the sum keeps the size reads from being optimised away.
    volatile std::uintmax_t sink = bytes;
    (void)sink;
    return files;
}
#else
const char* const kBaselineName = "find DIR -type f -printf '%s %T@\\n'";

std::size_t baselineScan(const std::string& tree) {
    const std::string command = "find '" + tree + "' -type f -printf '%s %T@\\n'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    std::size_t lines = 0;
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        for (std::size_t i = 0; i < got; ++i) lines += buffer[i] == '\n';
    pclose(pipe);
    return lines;
}
#endif

// CPU time this thread has used (the machine may be busy with other work: the wall
// clock alone says little then).
double threadCpuMs() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
#else
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
#endif
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::wstring widen(const std::string& text) {
    // The tree's path is ASCII (a cache folder); names below it are the scan's business.
    return std::wstring(text.begin(), text.end());
}

}  // namespace

namespace {

// The details of every media file of the tree, read from its headers, against a bare loop
// that opens each file the same way and reads its first 64 KiB. Runs interleaved, the
// page cache warm for both.
void benchDetails(const std::wstring& folder) {
    constexpr int kDetailsRuns = 3;
    const std::vector<MediaEntry> entries = scanFolderRecursive(folder);
    std::vector<std::uint8_t> buffer(64 * 1024);
    std::size_t found = 0;
    auto ours = [&] {
        found = 0;
        for (const MediaEntry& e : entries)
            if (!readFileDetails(e.path, e.kind).empty()) ++found;
    };
    auto bare = [&] {
        for (const MediaEntry& e : entries) {
            FileReader reader(e.path);
            if (reader.isOpen()) (void)reader.read(0, buffer.data(), buffer.size());
        }
    };
    bare();
    std::vector<double> ourTimes, bareTimes;
    for (int run = 0; run < kDetailsRuns; ++run) {
        auto start = bench::Clock::now();
        ours();
        ourTimes.push_back(bench::msSince(start));
        start = bench::Clock::now();
        bare();
        bareTimes.push_back(bench::msSince(start));
    }
    std::printf("details: %zu media files, %zu with details; median of %d runs: ours %.1f ms, "
                "open and read 64 KiB %.1f ms\n",
                entries.size(), found, kDetailsRuns, median(ourTimes), median(bareTimes));
    bench::printBench("details-tree", median(ourTimes), median(bareTimes), "ms");
}

}  // namespace

int main() {
    const std::string tree = bench::envOr("ORVANE_BENCH_TREE", "");
    if (tree.empty() || !std::filesystem::is_directory(std::filesystem::path(tree))) {
        std::fprintf(stderr, "bench_catalog: ORVANE_BENCH_TREE does not name the benchmark tree (%s)\n", tree.c_str());
        return 2;
    }
    const std::wstring folder = widen(tree);

    // Held memory first, in a fresh heap: bytes the finished list keeps per entry,
    // against the bare minimum of its two strings' characters and three numbers.
    std::size_t entryCount = 0;
    {
        const std::uint64_t processBefore = bench::currentMemoryBytes();
        const long long heapBefore = heapBytes.load();
        std::vector<MediaEntry> entries = scanFolderRecursive(folder);
        const long long held = heapBytes.load() - heapBefore;
        const std::uint64_t processAfter = bench::currentMemoryBytes();
        entryCount = entries.size();
        if (entryCount == 0) {
            std::fprintf(stderr, "bench_catalog: the scan found no media files in %s\n", tree.c_str());
            return 1;
        }
        double minimum = 0;
        for (const MediaEntry& e : entries)
            minimum += static_cast<double>((e.path.size() + e.name().size()) * sizeof(wchar_t) + 24);
        const double count = static_cast<double>(entryCount);
        std::printf("scan_memory: %zu entries, heap held %lld bytes (%.1f per entry), sizeof(MediaEntry)=%zu\n",
                    entryCount, held, held / count, sizeof(MediaEntry));
        // The process figure includes the allocator's own overhead; some systems (Wine)
        // do not report it at all.
        if (processAfter > processBefore)
            std::printf("scan_memory: process memory grew %.1f bytes per entry\n",
                        static_cast<double>(processAfter - processBefore) / count);
        else
            std::printf("scan_memory: process memory growth not reported here\n");
        bench::printBench("scan_memory_per_entry", held / count, minimum / count, "B");
    }

    // Warm the page cache (and count the files) before timing.
    const std::size_t files = bench::rawListing(tree);
    (void)scanFolderRecursive(folder);
    const double n = static_cast<double>(files);
    // ORVANE_BENCH_CATALOG=raw leaves out the slow library baseline (minutes under Wine).
    if (bench::envOr("ORVANE_BENCH_CATALOG", "all") != "raw") {
        std::printf("scan: %zu files, %zu media entries; baseline: %s\n", files, entryCount, kBaselineName);
        std::size_t seen = 0;
        const double oursMs = bench::medianMs(kRuns, [&] { seen = scanFolderRecursive(folder).size(); });
        const double baselineMs = bench::medianMs(kRuns, [&] { (void)baselineScan(tree); });
        if (seen != entryCount) std::fprintf(stderr, "bench_catalog: entry count changed between runs\n");
        std::printf("scan: median of %d runs: ours %.1f ms, baseline %.1f ms\n", kRuns, oursMs, baselineMs);
        bench::printBench("scan_recursive_100k", n / (oursMs / 1000.0), n / (baselineMs / 1000.0), "files/s");
    }

    // The scan against the listing it stands on, runs interleaved so both see the same load.
    const auto raw = [&] { return bench::rawListing(tree); };
    std::size_t rawFiles = 0;
    std::vector<double> ourTimes, rawTimes, ourCpu, rawCpu;
    for (int run = 0; run < kScanVsRawRuns; ++run) {
        auto start = bench::Clock::now();
        double cpu = threadCpuMs();
        (void)scanFolderRecursive(folder);
        ourCpu.push_back(threadCpuMs() - cpu);
        ourTimes.push_back(bench::msSince(start));
        start = bench::Clock::now();
        cpu = threadCpuMs();
        rawFiles = raw();
        rawCpu.push_back(threadCpuMs() - cpu);
        rawTimes.push_back(bench::msSince(start));
    }
    const double ourMedian = median(ourTimes);
    const double rawMedian = median(rawTimes);
    if (rawFiles != files) std::fprintf(stderr, "bench_catalog: the raw listing counted %zu files\n", rawFiles);
    std::printf("scan_vs_raw_listing: median of %d runs: scan %.1f ms, raw listing %.1f ms; "
                "thread CPU time: scan %.1f ms, raw listing %.1f ms\n",
                kScanVsRawRuns, ourMedian, rawMedian, median(ourCpu), median(rawCpu));
    bench::printBench("scan_vs_raw_listing", n / (ourMedian / 1000.0), n / (rawMedian / 1000.0), "files/s");

    benchDetails(folder);
    return 0;
}
