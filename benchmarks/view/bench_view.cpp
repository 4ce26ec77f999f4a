// Rebuilding the view over a million entries: buildViewIndex with its cached keys
// against the literal step-by-step computation, case by case, in the same run.
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "heap_counter.h"
#include "support/bench.h"
#include "support/view_reference.h"
#include "view/date_filter.h"
#include "view/presets.h"
#include "view/view_index.h"

namespace {

constexpr std::size_t kEntryCount = 1000000;
// Read before main starts. It must come out as at least 1, because medianMs takes the middle
// element of its list of times; text that is not a number becomes 0.
const int kRuns = std::atoi(bench::envOr("ORVANE_BENCH_VIEW_RUNS", "5").c_str());
constexpr std::int64_t kDayTicks = 86400 * kTicksPerSecond;

// The fixed seed repeats the same draws on each run. below(n) excludes n and needs n above 0,
// while between includes both ends.
struct Generator {
    std::mt19937_64 rng{12345};
    std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng); }
    std::uint64_t between(std::uint64_t lo, std::uint64_t hi) {
        return std::uniform_int_distribution<std::uint64_t>(lo, hi)(rng);
    }
};

// Patterns with fewer than three placeholders leave the extra arguments unused, which the printf
// family allows.
std::wstring format(const wchar_t* pattern, int a, int b = 0, int c = 0) {
    wchar_t buffer[128];
    std::swprintf(buffer, 128, pattern, a, b, c);
    return buffer;
}

// The running number at the end makes each of the 5000 folders distinct, even when root, year and
// event repeat.
std::vector<std::wstring> makeFolders(Generator& g) {
    static const wchar_t* const roots[] = {L"C:\\Users\\Anna\\Pictures", L"C:\\Users\\Anna\\Videos",
                                           L"C:\\Users\\Anna\\Music", L"D:\\Photos", L"D:\\Backup\\Phone\\DCIM"};
    static const wchar_t* const events[] = {L"Summer trip", L"Birthday", L"Christmas", L"Camera Roll", L"Misc",
                                            L"Wedding of Tom", L"Hiking"};
    std::vector<std::wstring> folders;
    for (int i = 0; i < 5000; ++i)
        folders.push_back(std::wstring(roots[g.below(5)]) + L"\\" + std::to_wstring(2023 + g.below(2)) + L"\\" +
                          events[g.below(7)] + L" " + std::to_wstring(i));
    return folders;
}

// Names as cameras, phones and music libraries write them; sizes drawn from pools so
// that many repeat; last-write times spread over the two years before now.
std::vector<MediaEntry> makeEntries(std::int64_t now) {
    Generator g;
    const std::vector<std::wstring> folders = makeFolders(g);
    // Sizes that entries of one kind share, so that sorting by size and looking for duplicates
    // meet many equal values.
    std::vector<std::uint64_t> imageSizes(30000), videoSizes(10000), audioSizes(5000);
    for (auto& s : imageSizes) s = g.between(500000, 8000000);
    for (auto& s : videoSizes) s = g.between(5000000, 2000000000);
    for (auto& s : audioSizes) s = g.between(2000000, 12000000);

    std::vector<MediaEntry> entries;
    entries.reserve(kEntryCount);
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        // Drawn for every entry, whether or not its name uses them. Adding, removing or moving a
        // draw changes all entries after it. Days stop at 28 so that the date exists in every
        // month.
        const int y = 2023 + int(g.below(2)), mo = 1 + int(g.below(12)), d = 1 + int(g.below(28));
        // Six digits that look like a time of day; values such as 127599 occur and are not
        // filtered out.
        const int hms = int(g.below(240000));
        MediaEntry e;
        std::wstring name;
        // The limits below are cumulative percentages: under 30 is 30 in 100 names, 30 to 49
        // another 20. Extensions come in mixed case (.JPG, .jpg, .Flac).
        const std::uint64_t style = g.below(100);
        if (style < 30) name = format(L"IMG_%04d.JPG", int(g.below(10000)));
        else if (style < 50) name = format(L"IMG_%04d%02d%02d_", y, mo, d) + format(L"%06d.jpg", hms);
        else if (style < 60) name = format(L"DSC%05d.JPG", int(g.below(100000)));
        else if (style < 64) name = format(L"Photo %d.jpeg", int(g.below(5000)));
        else if (style < 68) name = format(L"photo (%d).png", int(g.below(3000)));
        else if (style < 78) name = format(L"VID_%04d%02d%02d_", y, mo, d) + format(L"%06d.mp4", hms);
        else if (style < 81) name = format(L"clip_%d.MOV", int(g.below(20000)));
        else if (style < 83) name = format(L"Movie %d.mkv", int(g.below(2000)));
        else if (style < 92) name = format(L"%02d - Track %d.mp3", 1 + int(g.below(20)), int(g.below(9000)));
        else if (style < 95) name = format(L"%02d - Song %d.Flac", 1 + int(g.below(20)), int(g.below(4000)));
        else name = format(L"Screenshot %04d-%02d-%02d ", y, mo, d) + format(L"%06d.png", hms);
        e.path = folders[g.below(folders.size())] + L"\\" + name;
        // The kind is worked out from the finished path, so it has to come after the name and
        // before the choice of the size pool.
        e.kind = classifyExtension(extensionOf(e.path));
        const std::vector<std::uint64_t>& pool =
            e.kind == MediaKind::Video ? videoSizes : e.kind == MediaKind::Audio ? audioSizes : imageSizes;
        // One entry in five gets a free size, the others one from the pool. About 73 in 100 names
        // are pictures, so some 584000 entries share 30000 sizes, roughly 19 to each.
        e.size = g.below(5) == 0 ? g.between(1000, 3000000000) : pool[g.below(pool.size())];
        // Goes back less than 730 days from now, then moves from a count that starts in 1970 to
        // the one the entries use.
        e.modified = now - static_cast<std::int64_t>(g.below(730 * kDayTicks)) + kFileTimeTo1970Ticks;
        entries.push_back(std::move(e));
    }
    return entries;
}

// The name is both the label in the output and the text that ORVANE_BENCH_VIEW_CASE is compared
// with.
struct Case {
    const char* name;
    ViewQuery query;
};

// The plain default query must stay first: main uses case 0 for the first rebuild and takes its
// reference time as the baseline for that figure.
std::vector<Case> makeCases(std::int64_t now) {
    std::vector<Case> cases;
    ViewQuery byName;
    cases.push_back({"view_name_sort", byName});
    ViewQuery search;
    search.searchText = L"img_1";
    cases.push_back({"view_search_img_1", search});
    ViewQuery top;
    top.sortColumn = SortColumn::Size;
    top.sortAscending = false;
    top.resultLimit = 200;
    cases.push_back({"view_size_desc_limit200", top});
    ViewSettings duplicates;
    applyQuickPreset(duplicates, QuickPreset::PotentialDuplicates, now);
    cases.push_back({"view_potential_duplicates", makeViewQuery(duplicates)});
    ViewQuery today;
    today.dateFilter = DateFilter::Today;
    cases.push_back({"view_today", today});
    ViewQuery byType;
    byType.sortColumn = SortColumn::Type;
    cases.push_back({"view_type_sort", byType});
    ViewQuery byExtension;
    byExtension.sortColumn = SortColumn::Extension;
    cases.push_back({"view_extension_sort", byExtension});
    ViewQuery byModified;
    byModified.sortColumn = SortColumn::Modified;
    cases.push_back({"view_modified_sort", byModified});
    // The list holds its own copy of the query, so turning the order round here leaves the case
    // added before it ascending.
    byModified.sortAscending = false;
    cases.push_back({"view_modified_sort_desc", byModified});
    return cases;
}

// Same rows as the reference, up to the free order of entries the comparator cannot tell apart.
bool sameView(const std::vector<MediaEntry>& entries, const ViewQuery& query, const ViewIndex& ours,
              const ViewIndex& expected) {
    if (ours.size() != expected.size()) return false;
    // Both views hold indices into entries. Two different indices pass when the comparator finds
    // their entries equal in the sort column, so ties may fall in any order.
    for (std::size_t r = 0; r < ours.size(); ++r)
        if (reference::compareEntries(entries[ours[r]], entries[expected[r]], query.sortColumn) != 0) return false;
    return true;
}

double megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

// Measures the first rebuild with an empty cache, then each case with the keys in place. A case
// that differs from the reference is reported and the run goes on; the exit code is 1 if any did.
int main() {
    // Set ORVANE_BENCH_VIEW_OURS_ONLY=1 to time only buildViewIndex (no reference, no BENCH
    // lines), ORVANE_BENCH_VIEW_CASE=<name> to run one case.
    const bool oursOnly = !bench::envOr("ORVANE_BENCH_VIEW_OURS_ONLY", "").empty();
    const std::string onlyCase = bench::envOr("ORVANE_BENCH_VIEW_CASE", "");
    // Taken once and passed to the data, the cases and both computations, so a date filter means
    // the same day for all of them even if midnight passes during the run.
    const std::int64_t now = currentTicks1970();
    std::printf("generating %zu entries\n", kEntryCount);
    std::fflush(stdout);
    const std::vector<MediaEntry> entries = makeEntries(now);
    const std::vector<Case> cases = makeCases(now);
    int failures = 0;

    // The first rebuild after a scan builds the keys; later ones reuse them.
    ViewKeyCache cache;
    // The heap with the entries and cases already in it; the figures below are differences from
    // this level.
    const std::size_t beforeKeys = heap::currentBytes();
    heap::resetPeak();
    const auto coldStart = bench::Clock::now();
    // Must run before the loop, while the cache is still empty, or the time would not include
    // building the keys.
    ViewIndex view = buildViewIndex(entries, cases[0].query, cache, now);
    const double coldMs = bench::msSince(coldStart);
    // What the rebuild left on the heap, less the rows of the view at eight bytes each, is put
    // down to the keys.
    const std::size_t keyBytes = heap::currentBytes() - beforeKeys - view.size() * sizeof(std::uint64_t);
    const std::size_t coldPeak = heap::peakBytes() - beforeKeys;
    view = {};

    double referenceNameMs = 0;
    for (const Case& c : cases) {
        if (!onlyCase.empty() && onlyCase != c.name) continue;
        ViewIndex ours;
        std::size_t peakExtra = 0;
        const double oursMs = bench::medianMs(kRuns, [&] {
            ours = {};
            const std::size_t before = heap::currentBytes();
            heap::resetPeak();
            ours = buildViewIndex(entries, c.query, cache, now);
            // Keeps the worst of all runs; the peak is reset before each one, so an earlier run
            // does not carry over.
            peakExtra = std::max(peakExtra, heap::peakBytes() - before);
        });
        if (oursOnly) {
            std::printf("%s ours=%.2fms rows=%zu peak_extra_heap=%.1fMB\n", c.name, oursMs, ours.size(),
                        megabytes(peakExtra));
            // Leaves before the slow reference is computed, which is the point of this mode.
            continue;
        }
        const auto start = bench::Clock::now();
        // Computed once, not as a median, and its result also serves as the expected view.
        const ViewIndex expected = reference::buildViewIndex(entries, c.query, now);
        const double referenceMs = bench::msSince(start);
        // Compares pointers, not text: true just for the first case, whose name is the same
        // literal.
        if (c.name == cases[0].name) referenceNameMs = referenceMs;
        if (!sameView(entries, c.query, ours, expected)) {
            std::printf("MISMATCH %s: %zu rows, reference %zu rows\n", c.name, ours.size(), expected.size());
            ++failures;
        }
        // Printed after a mismatch as well, so a BENCH line alone does not show that the rows
        // agreed.
        bench::printBench(c.name, oursMs, referenceMs, "ms");
        std::printf("  rows=%zu peak_extra_heap=%.1fMB\n", ours.size(), megabytes(peakExtra));
    }
    if (oursOnly) std::printf("first rebuild after a scan (keys built) %.2fms\n", coldMs);
    else bench::printBench("view_name_sort_first_after_scan", coldMs, referenceNameMs, "ms");
    std::printf("  key cache=%.1fMB, peak extra heap of the first rebuild (keys included)=%.1fMB\n",
                megabytes(keyBytes), megabytes(coldPeak));
    // This level was read before the keys were built, so it stands for the entries plus the little
    // else that was allocated by then.
    std::printf("  entries: %.1fMB of heap\n", megabytes(beforeKeys));
    return failures == 0 ? 0 : 1;
}
