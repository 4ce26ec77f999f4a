// Recursive scan of the 100,000-file benchmark tree: files per second beside a plain
// baseline in the same run, and the heap the finished entry list holds.
//   Windows: baseline is std::filesystem::recursive_directory_iterator reading each
//            file's size and last-write time (what a scan without the listing data costs).
//   Linux:   baseline is find DIR -type f -printf '%s %T@\n'.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "catalog/scan.h"
#include "support/bench.h"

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

std::wstring widen(const std::string& text) {
    // The tree's path is ASCII (a cache folder); names below it are the scan's business.
    return std::wstring(text.begin(), text.end());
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
            minimum += static_cast<double>((e.path.size() + e.name.size()) * sizeof(wchar_t) + 24);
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
    const std::size_t files = baselineScan(tree);
    (void)scanFolderRecursive(folder);
    std::printf("scan: %zu files, %zu media entries; baseline: %s\n", files, entryCount, kBaselineName);

    std::size_t seen = 0;
    const double oursMs = bench::medianMs(kRuns, [&] { seen = scanFolderRecursive(folder).size(); });
    const double baselineMs = bench::medianMs(kRuns, [&] { (void)baselineScan(tree); });
    if (seen != entryCount) std::fprintf(stderr, "bench_catalog: entry count changed between runs\n");
    const double n = static_cast<double>(files);
    std::printf("scan: median of %d runs: ours %.1f ms, baseline %.1f ms\n", kRuns, oursMs, baselineMs);
    bench::printBench("scan_recursive_100k", n / (oursMs / 1000.0), n / (baselineMs / 1000.0), "files/s");
    return 0;
}
