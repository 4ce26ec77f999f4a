#pragma once
// The view engine: which entries the list shows, in which order.
// Pure functions over the entries and a snapshot of the view parameters.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "catalog/media_entry.h"

class DetailsStore;

enum class TypeFilter : std::int32_t { AllTypes = 0, Images = 1, Videos = 2, Audio = 3, Other = 4 };
enum class DateFilter : std::int32_t { AllDates = 0, Today = 1, Last7Days = 2, Last30Days = 3, Custom = 4 };
enum class SortColumn : std::uint32_t {
    Name = 0, Type = 1, Extension = 2, Size = 3, Modified = 4,
    // The columns of what the headers say (details_store.h): entries without the value
    // (unread, unreadable, not said) come last in both directions, by name.
    Dimensions = 5, Length = 6, Taken = 7
};

// Whether the sort orders by details read from the files' headers.
inline bool sortsByDetails(SortColumn column) {
    return column == SortColumn::Dimensions || column == SortColumn::Length || column == SortColumn::Taken;
}
enum class QuickPreset : std::uint32_t {
    None = 0, Recent48h = 1, LargeOver100MB = 2, ImagesOnly = 3, VideosOnly = 4,
    PotentialDuplicates = 5, Top200Largest = 6
};

// Positions into the entry vector, in display order. 32 bits a row: the keys hold every
// name in under 2^31 bytes, so no view has a position beyond that, and a million rows
// take 4 MB less.
using ViewRow = std::uint32_t;
using ViewIndex = std::vector<ViewRow>;

// The snapshot handed to buildViewIndex.
struct ViewQuery {
    std::wstring searchText;
    TypeFilter typeFilter = TypeFilter::AllTypes;
    DateFilter dateFilter = DateFilter::AllDates;
    std::int64_t customStart = 0;  // 100-ns ticks since 1970-01-01 UTC
    std::int64_t customEnd = 0;
    std::uint64_t minSize = 0;
    std::uint64_t maxSize = std::numeric_limits<std::uint64_t>::max();
    bool duplicatesOnly = false;
    std::uint64_t resultLimit = 0;  // 0: no limit
    SortColumn sortColumn = SortColumn::Name;
    bool sortAscending = true;
};

// The view parameters as the application state holds them: the query fields plus the preset last applied.
struct ViewSettings {
    std::wstring searchText;
    TypeFilter typeFilter = TypeFilter::AllTypes;
    DateFilter dateFilter = DateFilter::AllDates;
    std::int64_t customStart = 0;
    std::int64_t customEnd = 0;
    SortColumn sortColumn = SortColumn::Name;
    bool sortAscending = true;
    QuickPreset activePreset = QuickPreset::None;
    std::uint64_t minSize = 0;
    std::uint64_t maxSize = std::numeric_limits<std::uint64_t>::max();
    bool duplicatesOnly = false;
    std::uint64_t resultLimit = 0;
};

ViewQuery makeViewQuery(const ViewSettings& settings);

// Search and sort keys derived from the entries, so that a rebuild compares integers
// instead of folding names again. They hold everything a rebuild reads, so a view can
// be built from the keys alone, away from the entries (on another thread). Valid for
// one entry vector: call resetViewKeyCache whenever entries is replaced. A rebuild also
// checks the count, the storage and a sample of the entries, and builds the keys afresh
// when they do not match. Ranks, positions and name offsets are 32-bit: fewer than
// 2^31 entries and 2^31 bytes of names.
struct ViewKeyCache {
    bool built = false;
    std::size_t entryCount = 0;
    const MediaEntry* entryData = nullptr;
    std::uint64_t fingerprint = 0;
    std::vector<std::int64_t> modified;         // copies of the last-write times
    // Every name folded (A-Z only), back to back: a byte a unit when every unit of the
    // name fits in one (most names), else the units' own bytes. Half the memory of
    // whole units for a million names, and half the bytes to move when one is erased.
    std::vector<std::uint8_t> foldedNames;
    // entryCount + 1 byte offsets into foldedNames (below 2^31); the top bit marks a name
    // stored in whole units.
    std::vector<std::uint32_t> nameOffsets;
    // Every position in the order of its folded name, equal names in ascending position;
    // kSameNameAsBefore marks a name equal to the one before it. A view sorted by name is
    // its survivors read in this order, and a view sorted by another column is that,
    // sorted stably on the column alone.
    std::vector<std::uint32_t> byName;
    static constexpr std::uint32_t kSameNameAsBefore = 0x80000000u;
    static constexpr std::uint32_t kPositionBits = 0x7FFFFFFFu;
    std::vector<std::uint32_t> sizeRank;        // rank of the size; equal sizes share it
    std::vector<std::uint64_t> distinctSizes;   // the sizes in ascending order; a size rank indexes it
    std::vector<std::uint32_t> modifiedRank;    // rank of the last-write time; equal times share it
    // The distinct pairs of folded extension and kind, sorted by extension then kind; equal
    // extensions share a rank. Entries keep an index into them instead of both values: a
    // byte each while there are at most 256 pairs, as always in the program, where the kind
    // follows from one of a few extensions. Beyond that (arbitrary entries) the indexes go
    // to the wide vector and the byte vector stays empty.
    struct ExtensionKind {
        std::uint32_t extensionRank;
        MediaKind kind;
    };
    std::vector<ExtensionKind> extensionKinds;
    std::vector<std::uint8_t> extensionKindIndex;
    std::vector<std::uint32_t> wideExtensionKindIndex;

    std::uint64_t sizeOf(std::size_t position) const { return distinctSizes[sizeRank[position]]; }
    const ExtensionKind& extensionKindOf(std::size_t position) const {
        return extensionKinds[extensionKindIndex.empty() ? wideExtensionKindIndex[position]
                                                         : extensionKindIndex[position]];
    }
};

// The row among rows [from, to) that shows the entry at position, or -1. A walk: the
// questions are about the few rows in sight, or rare, and a table of the row of every
// entry would cost each refresh a pass and 4 bytes per entry.
std::int64_t rowOfPosition(const ViewIndex& rows, std::uint64_t position, std::size_t from = 0,
                           std::size_t to = static_cast<std::size_t>(-1));

// Forgets the keys; the next rebuild with this cache builds them again.
void resetViewKeyCache(ViewKeyCache& cache);

// The rows of the list: positions of the entries that pass the query's filters, sorted,
// cut to resultLimit. Reads the system clock for the date filter.
ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query);

// The same result, using (and when needed building) the keys of cache.
ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache);

// The rows after the entries at the erased positions (ascending, unique) were erased: their
// rows go and the positions behind them move down, so every row still names the entry it
// named. Worked in place: rows handed over (moved) cost no second vector.
ViewIndex rowsAfterErasing(ViewIndex rows, const std::vector<std::uint64_t>& erased);
// Whether those rows, for one erased entry, are the view a rebuild would give for a query
// whose view had rows rows. Not when the query depends on the clock (any date filter but
// All dates), on other entries (duplicatesOnly), or was cut at its limit (a removed row
// lets the next entry in).
bool viewFollowsErase(const ViewQuery& query, std::size_t rows);

// The same at a given moment (100-ns ticks since 1970-01-01 UTC) instead of the clock.
ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache,
                         std::int64_t nowTicks1970);

// The same from keys already built, without the entries. stop, when given, is asked now
// and then; once it answers true the build gives up and returns an empty index. details
// gives the values of a sort by a details column (none: every value is empty).
ViewIndex buildViewFromKeys(const ViewKeyCache& keys, const ViewQuery& query, std::int64_t nowTicks1970,
                            const std::function<bool()>& stop = {}, const DetailsStore* details = nullptr);
// Whether buildViewIndexAmong may stand in for a full build narrowed afterwards: not
// for the duplicates-only filter and the result limit, which depend on every entry.
bool canBuildAmong(const ViewQuery& query);
// The rows of buildViewIndex that are among positions (any order, each at most once;
// positions outside entries are ignored), found by looking at those entries alone.
// Entries whose keys are equal (same column value, same folded name) may come out in
// another order than a full build gives them; that order is free in both.
ViewIndex buildViewIndexAmong(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache,
                              const std::vector<std::uint64_t>& positions, std::int64_t nowTicks1970);
// The same from keys already built, without the entries.
ViewIndex buildViewFromKeysAmong(const ViewKeyCache& keys, const ViewQuery& query,
                                 const std::vector<std::uint64_t>& positions, std::int64_t nowTicks1970,
                                 const DetailsStore* details = nullptr);
