// Duplicate analysis benchmarks.
//  - The data set of gen_dupdata.py (ORVANE_BENCH_DUPDATA): the recursive folder scan plus
//    ExactHash, against the read floor (the scan plus plain reads of the bytes the
//    analysis read), against itself publishing its progress, against the literal
//    algorithm and, natively, against jdupes, rmlint and fdupes on the same tree
//    with a warm page cache; the groups are checked against the expected ones; the
//    bytes read are printed.
//  - The same data set read cold: when the benchmark may drop the page cache
//    (ORVANE_BENCH_DROP_CACHES names a program that does, which works for root
//    only), every run of ours, of the read floors (one thread, and the best
//    of several threads) and, natively, of jdupes, rmlint and rdfind starts with
//    the cache dropped; the variants take turns, each round in another order, and
//    the first round is left out (the first reader of freshly written data pays
//    for the host's cache under this machine's).
//  - SizeOnly over 1,000,000 synthetic entries against a literal size stage,
//    with memory figures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "catalog/scan.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/reference_analysis.h"
#include "read_floor.h"
#include "support/bench.h"

namespace {

double mib(std::uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

#ifndef _WIN32
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command, its output discarded.
void runCommand(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

// Median wall time of a shell command.
double commandMs(const std::string& command, int runs) {
    return bench::medianMs(runs, [&] { runCommand(command); });
}

void writeGroups(const std::vector<MediaEntry>& entries, const DuplicateResult& result, const std::string& file) {
    std::ofstream out(file);
    for (const DuplicateGroup& g : result.groups) {
        for (std::uint64_t p : g.members) out << std::filesystem::path(entries[p].path.str()).string() << "\n";
        out << "\n";
    }
}
#endif

// The median of each variant's times.
std::vector<double> mediansOf(std::vector<std::vector<double>>& times) {
    std::vector<double> medians;
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

// Medians of runs that take turns, so that a change in the machine's load
// falls on every variant alike.
std::vector<double> alternatingMedians(int runs, const std::vector<std::function<void()>>& variants) {
    std::vector<std::vector<double>> times(variants.size());
    for (int r = 0; r < runs; ++r)
        for (std::size_t i = 0; i < variants.size(); ++i) times[i].push_back(bench::medianMs(1, variants[i]));
    return mediansOf(times);
}

void benchDataSet(const std::string& folder) {
    const std::wstring root = std::filesystem::path(folder).wstring();
    AnalysisOptions options;
    DuplicateResult result;
    std::vector<MediaEntry> entries;
    AnalysisStats stats;
    // Warm the page cache and check the result once.
    entries = scanFolderRecursive(root);
    result = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, &stats);
    std::printf("data set: %zu media files, %zu groups, %llu files in groups, %.1f MiB reclaimable, %llu skipped\n",
                entries.size(), result.groups.size(), (unsigned long long)result.totalFiles,
                mib(result.reclaimableBytes), (unsigned long long)result.skippedFiles);
    std::uint64_t total = 0;
    for (const MediaEntry& e : entries) total += e.size;
    std::printf("BYTES read by ExactHash: %llu (%.1f MiB of %.1f MiB in the tree, %zu files); hashed %.1f MiB\n",
                (unsigned long long)stats.bytesRead, mib(stats.bytesRead), mib(total), stats.fileReads.size(),
                mib(stats.bytesHashed));
    const std::vector<FloorRead> reads = floorReads(entries, stats.fileReads);
    const double walkMs = bench::medianMs(5, [&] { entries = scanFolderRecursive(root); });
    std::printf("scan alone (scanFolderRecursive): %.1f ms\n", walkMs);

    // The floor: the same scan, then plain reads of exactly the bytes the
    // analysis read, on two threads, with nothing compared.
    DuplicateProgress progress;
    AnalysisOptions withProgress = options;
    withProgress.progress = &progress;
    std::vector<std::function<void()>> variants{
        [&] {
            entries = scanFolderRecursive(root);
            result = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, nullptr);
        },
        [&] {
            entries = scanFolderRecursive(root);
            analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, withProgress, nullptr);
        },
        [&] {
            entries = scanFolderRecursive(root);
            readFloor(reads, 2);
        }};
#ifndef _WIN32
    const std::string q = quoted(folder);
    variants.push_back([&] { runCommand("jdupes -r -q " + q); });
#endif
    const std::vector<double> medians = alternatingMedians(7, variants);
    const double ours = medians[0];
    const double oursSize = bench::medianMs(5, [&] {
        entries = scanFolderRecursive(root);
        analyzeDuplicates(entries, DuplicateMode::SizeOnly, 0);
    });
    const double literalSize = bench::medianMs(5, [&] {
        entries = scanFolderRecursive(root);
        reference::literalAnalyze(entries, DuplicateMode::SizeOnly, 0);
    });
    const double literal = bench::medianMs(1, [&] {
        entries = scanFolderRecursive(root);
        reference::literalAnalyze(entries, DuplicateMode::ExactHash, 0);
    });
#ifdef _WIN32
    bench::printBench("dup_exact_wine_vs_read_floor", ours, medians[2], "ms");
    bench::printBench("dup_exact_wine_progress_vs_none", medians[1], ours, "ms");
    bench::printBench("dup_exact_dupdata_wine_vs_literal", ours, literal, "ms");
    bench::printBench("dup_sizeonly_dupdata_wine_vs_literal", oursSize, literalSize, "ms");
#else
    bench::printBench("dup_exact_vs_read_floor", ours, medians[2], "ms");
    bench::printBench("dup_exact_progress_vs_none", medians[1], ours, "ms");
    bench::printBench("dup_exact_dupdata_vs_literal", ours, literal, "ms");
    bench::printBench("dup_sizeonly_dupdata_vs_literal", oursSize, literalSize, "ms");
    bench::printBench("dup_exact_dupdata_vs_jdupes", ours, medians[3], "ms");
    bench::printBench("dup_exact_dupdata_vs_rmlint", ours, commandMs("rmlint -T df -o fdupes " + q, 3), "ms");
    bench::printBench("dup_exact_dupdata_vs_fdupes", ours, commandMs("fdupes -r -q " + q, 3), "ms");

    const std::string expected = bench::envOr("ORVANE_BENCH_EXPECTED_GROUPS", "");
    const std::string compare = bench::envOr("ORVANE_BENCH_COMPARE_GROUPS", "");
    if (!expected.empty() && !compare.empty()) {
        const std::string dir = std::filesystem::temp_directory_path().string();
        const std::string oursFile = dir + "/orvane-dup-ours.txt", jdupesFile = dir + "/orvane-dup-jdupes.txt";
        writeGroups(entries, result, oursFile);
        std::system(("jdupes -r -q " + q + " > " + jdupesFile + " 2>/dev/null").c_str());
        std::fflush(stdout);
        std::system(("python3 " + quoted(compare) + " " + quoted(expected) + " " + oursFile + " " + jdupesFile).c_str());
    }
#endif
}

// Drops the page cache with the program ORVANE_BENCH_DROP_CACHES names (under
// Wine a Unix program on the Z: drive, which Wine starts as it is); false when
// that is not set or fails (not root).
bool dropCaches() {
    const std::string command = bench::envOr("ORVANE_BENCH_DROP_CACHES", "");
    return !command.empty() && std::system(("\"" + command + "\"").c_str()) == 0;
}

struct ColdVariant {
    std::string name;
    std::function<void()> run;
};

// Median cold time of every variant: rounds of one run each with the cache
// dropped first, the first round left out, each round starting one variant later.
std::vector<double> coldMedians(int rounds, const std::vector<ColdVariant>& variants) {
    std::vector<std::vector<double>> times(variants.size());
    for (int r = 0; r <= rounds; ++r) {
        for (std::size_t k = 0; k < variants.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(r)) % variants.size();
            dropCaches();
            const double ms = bench::medianMs(1, variants[i].run);
            if (r > 0) times[i].push_back(ms);
            std::printf("cold round %d: %s %.0f ms\n", r, variants[i].name.c_str(), ms);
            std::fflush(stdout);
        }
    }
    return mediansOf(times);
}

void benchDataSetCold(const std::string& folder) {
    if (!dropCaches()) {
        std::printf("cold-cache cases skipped: the page cache cannot be dropped (needs root and "
                    "ORVANE_BENCH_DROP_CACHES)\n");
        return;
    }
    const std::wstring root = std::filesystem::path(folder).wstring();
    std::vector<MediaEntry> entries = scanFolderRecursive(root);
    AnalysisStats stats;
    analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, AnalysisOptions{}, &stats);
    const std::vector<FloorRead> reads = floorReads(entries, stats.fileReads);
    std::vector<ColdVariant> variants{
        {"ours", [&] {
             std::vector<MediaEntry> scanned = scanFolderRecursive(root);
             analyzeDuplicates(scanned, DuplicateMode::ExactHash, 0);
         }}};
    const std::vector<unsigned> floorThreads{1, 4, 8, 16};
    for (unsigned threads : floorThreads)
        variants.push_back({"read floor, " + std::to_string(threads) + " thread(s)", [&, threads] {
                                scanFolderRecursive(root);
                                readFloor(reads, threads);
                            }});
#ifndef _WIN32
    const std::string q = quoted(folder);
    const std::string rdfindResults = std::filesystem::temp_directory_path().string() + "/orvane-rdfind.txt";
    variants.push_back({"jdupes", [&] { runCommand("jdupes -r -q " + q); }});
    variants.push_back({"rmlint", [&] { runCommand("rmlint -T df -o fdupes " + q); }});
    variants.push_back({"rdfind", [&] { runCommand("rdfind -dryrun true -outputname " + quoted(rdfindResults) + " " + q); }});
#endif
    const int rounds = std::max(3, std::atoi(bench::envOr("ORVANE_BENCH_COLD_ROUNDS", "3").c_str()));
    const std::vector<double> medians = coldMedians(rounds, variants);
    double bestParallel = medians[2];
    for (std::size_t i = 2; i < 1 + floorThreads.size(); ++i) bestParallel = std::min(bestParallel, medians[i]);
    for (std::size_t i = 1; i <= floorThreads.size(); ++i)
        std::printf("cold read floor, %u thread(s): %.0f ms\n", floorThreads[i - 1], medians[i]);
#ifdef _WIN32
    bench::printBench("dup_exact_cold_wine_vs_read_floor", medians[0], bestParallel, "ms");
    bench::printBench("dup_exact_cold_wine_vs_sequential_read_floor", medians[0], medians[1], "ms");
#else
    const std::size_t tools = 1 + floorThreads.size();
    bench::printBench("dup_exact_cold_vs_read_floor", medians[0], bestParallel, "ms");
    bench::printBench("dup_exact_cold_vs_sequential_read_floor", medians[0], medians[1], "ms");
    bench::printBench("dup_exact_cold_vs_jdupes", medians[0], medians[tools], "ms");
    bench::printBench("dup_exact_cold_vs_rmlint", medians[0], medians[tools + 1], "ms");
    bench::printBench("dup_exact_cold_vs_rdfind", medians[0], medians[tools + 2], "ms");
#endif
}

std::vector<MediaEntry> syntheticEntries(std::size_t count) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> logSize(std::log(10e3), std::log(4e9));
    std::vector<MediaEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        MediaEntry e;
        e.path = L"C:\\Library\\Folder" + std::to_wstring(i / 500) + L"\\IMG_" + std::to_wstring(1000000 + i) + L".jpg";
        // One file in five repeats the size of an earlier one.
        e.size = (i > 0 && rng() % 5 == 0) ? entries[rng() % i].size
                                           : static_cast<std::uint64_t>(std::exp(logSize(rng)));
        e.modified = static_cast<std::int64_t>(rng() >> 8);
        e.kind = MediaKind::Image;
        entries.push_back(std::move(e));
    }
    return entries;
}

void benchSizeOnlyMillion() {
    const std::uint64_t before = bench::currentMemoryBytes();
    // The entries as an analysis job holds them (its own copy).
    std::vector<MediaEntry> jobCopy = syntheticEntries(1000000);
    const std::uint64_t withCopy = bench::currentMemoryBytes();

    const std::uint64_t peakBefore = std::max(bench::peakMemoryBytes(), withCopy);
    DuplicateResult ours = analyzeDuplicates(jobCopy, DuplicateMode::SizeOnly, 0);
    const std::uint64_t peakOurs = bench::peakMemoryBytes();
    const std::uint64_t resultHeld = bench::currentMemoryBytes();
    std::uint64_t literalHeld = 0;
    {
        auto lists = reference::literalSizeLists(jobCopy, 0);
        literalHeld = bench::currentMemoryBytes();
        literalHeld = literalHeld > resultHeld ? literalHeld - resultHeld : 0;
    }
    DuplicateResult literal = reference::literalAnalyze(jobCopy, DuplicateMode::SizeOnly, 0);
    if (ours.groups.size() != literal.groups.size() || ours.totalFiles != literal.totalFiles)
        std::printf("SizeOnly MISMATCH: %zu vs %zu groups\n", ours.groups.size(), literal.groups.size());
    std::printf("SizeOnly 1M: %zu groups, %llu files in groups\n", ours.groups.size(),
                (unsigned long long)ours.totalFiles);
    ours = {};
    literal = {};

    const double oursMs = bench::medianMs(5, [&] { analyzeDuplicates(jobCopy, DuplicateMode::SizeOnly, 0); });
    const double literalMs =
        bench::medianMs(5, [&] { reference::literalAnalyze(jobCopy, DuplicateMode::SizeOnly, 0); });
    bench::printBench("dup_sizeonly_1M_entries_vs_literal", oursMs, literalMs, "ms");
    std::printf("MEMORY SizeOnly 1M entries: job copy of the entries %.1f MiB; analysis peak above it %.1f MiB "
                "(result %.1f MiB); literal size map alone %.1f MiB; process peak %.1f MiB\n",
                mib(withCopy - before), mib(peakOurs > peakBefore ? peakOurs - peakBefore : 0),
                mib(resultHeld > withCopy ? resultHeld - withCopy : 0), mib(literalHeld),
                mib(bench::peakMemoryBytes()));
}

}  // namespace

// --cold: only the cold-cache cases.
int main(int argc, char** argv) {
    const bool coldOnly = argc > 1 && std::string(argv[1]) == "--cold";
    const std::string dupdata = bench::envOr("ORVANE_BENCH_DUPDATA", "");
    if (!dupdata.empty() && std::filesystem::is_directory(std::filesystem::path(dupdata))) {
        if (!coldOnly) benchDataSet(dupdata);
        benchDataSetCold(dupdata);
    } else {
        std::printf("ORVANE_BENCH_DUPDATA not set or missing: data-set benchmarks skipped\n");
    }
    if (!coldOnly) benchSizeOnlyMillion();
    return 0;
}
