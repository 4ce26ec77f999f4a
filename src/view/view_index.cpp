#include "view/view_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "catalog/details_store.h"
#include "common/background_priority.h"
#include "common/erase_positions.h"
#include "common/spare_core.h"
#include "view/column_texts.h"
#include "view/date_filter.h"
#include "view/date_predicate.h"
#include "view/key_sort.h"
#include "view/text.h"
#include "view/view_keys.h"

namespace {

// One surviving entry with its whole sort key: the column's rank in the high half,
// the folded name's rank (the tie-break of every column) in the low half. Equal keys
// mean equal column value and equal folded name, whose order is free.
struct SortItem {
    std::uint64_t key;
    std::uint64_t position;
};

bool passesType(TypeFilter filter, MediaKind kind) {
    const auto wanted = static_cast<std::int32_t>(filter);
    if (wanted < 1 || wanted > 4) return true;
    return static_cast<std::int32_t>(kind) == wanted - 1;
}

std::uint64_t columnRank(SortColumn column, const ViewKeyCache& cache, std::size_t i) {
    switch (column) {
        case SortColumn::Type: return typeRank(cache.extensionKindOf(i).kind);
        case SortColumn::Extension: return cache.extensionKindOf(i).extensionRank;
        case SortColumn::Size: return cache.sizeRank[i];
        case SortColumn::Modified: return cache.modifiedRank[i];
        default: return 0;
    }
}

// The folded search text with a skip table for a Horspool search: after a mismatch
// the window moves by the shift of the unit under its last position. Units share the
// 256 slots by their low byte, and each slot keeps the smallest shift of its units,
// so no occurrence is ever skipped. Names kept a byte a unit are searched for the
// needle's bytes, when every unit of the needle fits in a byte (else no such name can
// hold it); the rare names kept in whole units are searched unit by unit.
struct FoldedSearch {
    std::wstring needle;
    std::string needleBytes;
    bool needleFitsBytes = true;
    std::size_t shift[256];

    explicit FoldedSearch(std::wstring_view search) : needle(lowerCaseCopy(search)) {
        const std::size_t m = needle.size();
        for (std::size_t& s : shift) s = m;
        for (std::size_t j = 0; j + 1 < m; ++j) shift[slot(needle[j])] = std::min(shift[slot(needle[j])], m - 1 - j);
        for (const wchar_t c : needle) {
            if (unitValue(c) > 0xFF) needleFitsBytes = false;
            needleBytes.push_back(static_cast<char>(unitValue(c) & 0xFF));
        }
    }
    static std::size_t slot(wchar_t c) { return unitValue(c) & 0xFF; }

    // Whether the needle (not empty) occurs in the folded name.
    bool foundIn(FoldedNameRef name) const {
        const std::size_t m = needle.size();
        if (m > name.size) return false;
        if (!name.wide) return needleFitsBytes && foundInBytes(name.bytes, name.size);
        const wchar_t last = needle[m - 1];
        for (std::size_t at = 0; at + m <= name.size;) {
            const wchar_t c = name[at + m - 1];
            if (c == last && unitsMatch(name, at)) return true;
            at += shift[slot(c)];
        }
        return false;
    }

private:
    bool foundInBytes(const std::uint8_t* text, std::size_t size) const {
        const std::size_t m = needleBytes.size();
        const auto last = static_cast<std::uint8_t>(needleBytes[m - 1]);
        for (std::size_t at = 0; at + m <= size;) {
            const std::uint8_t c = text[at + m - 1];
            if (c == last && std::memcmp(needleBytes.data(), text + at, m - 1) == 0) return true;
            at += shift[c];
        }
        return false;
    }

    bool unitsMatch(FoldedNameRef name, std::size_t at) const {
        for (std::size_t j = 0; j + 1 < needle.size(); ++j)
            if (name[at + j] != needle[j]) return false;
        return true;
    }
};

// Entries looked at between two questions to the stop request.
constexpr std::size_t kStopCheckInterval = 1 << 16;

// The per-entry filters of a query, prepared once for a pass over many entries.
class EntryFilter {
public:
    // nameRanks (nameRanksOf) is needed for the sort keys of collect only.
    EntryFilter(const ViewQuery& query, const ViewKeyCache& cache, std::int64_t now,
                const std::vector<std::uint32_t>* nameRanks = nullptr)
        : query_(query), cache_(cache), nameRanks_(nameRanks), date_(prepareDatePredicate(query, now)),
          search_(query.searchText), searching_(!search_.needle.empty()),
          filtersType_(query.typeFilter != TypeFilter::AllTypes) {
        // The size bounds as size ranks: minSize <= size <= maxSize exactly when
        // sizeLow_ <= rank < sizeHigh_.
        const auto& sizes = cache.distinctSizes;
        sizeLow_ = static_cast<std::uint32_t>(std::lower_bound(sizes.begin(), sizes.end(), query.minSize) -
                                              sizes.begin());
        sizeHigh_ = query.maxSize < query.minSize
                        ? sizeLow_
                        : static_cast<std::uint32_t>(std::upper_bound(sizes.begin(), sizes.end(), query.maxSize) -
                                                     sizes.begin());
    }

    // Adds entry i with its sort key to items when it passes every filter.
    void collect(std::size_t i, std::vector<SortItem>& items) const {
        if (passes(i)) items.push_back({sortKey(i), i});
    }
    bool passes(std::size_t i) const {
        if (filtersType_ && !passesType(query_.typeFilter, cache_.extensionKindOf(i).kind)) return false;
        if (!datePredicatePasses(date_, cache_.modified[i])) return false;
        if (cache_.sizeRank[i] < sizeLow_ || cache_.sizeRank[i] >= sizeHigh_) return false;
        return !searching_ || search_.foundIn(foldedNameOf(cache_, i));
    }

private:
    std::uint64_t sortKey(std::size_t i) const {
        return (columnRank(query_.sortColumn, cache_, i) << 32) | (*nameRanks_)[i];
    }

    const ViewQuery& query_;
    const ViewKeyCache& cache_;
    const std::vector<std::uint32_t>* nameRanks_;
    const DatePredicate date_;
    const FoldedSearch search_;
    const bool searching_;
    const bool filtersType_;
    std::uint32_t sizeLow_ = 0;
    std::uint32_t sizeHigh_ = 0;
};

// Below this many entries one core filters faster than two with their start.
constexpr std::size_t kParallelFilterEntries = 1 << 17;

// The entries [from, to) that pass, in ascending position order; false once stop said so.
template <class Item>
bool collectRange(const EntryFilter& filter, std::size_t from, std::size_t to, const std::function<bool()>& stop,
                  std::vector<Item>& items) {
    for (std::size_t i = from; i < to; ++i) {
        if (stop && i % kStopCheckInterval == kStopCheckInterval - 1 && stop()) return false;
        filter.collect(i, items);
    }
    return true;
}

// Filters in one pass over the entries, in ascending position order: the first half on the
// spare core when there are many (a search looks at every name).
template <class Item>
std::vector<Item> collectSurvivors(const EntryFilter& filter, const ViewKeyCache& cache,
                                   const std::function<bool()>& stop) {
    const std::size_t count = cache.entryCount;
    std::vector<Item> items;
    if (count >= kParallelFilterEntries && std::thread::hardware_concurrency() > 1) {
        const std::size_t half = count / 2;
        std::vector<Item> firstItems;
        bool firstDone = false;
        bool secondDone = false;
        // Room for both halves, so that the second joins the first without moving it.
        firstItems.reserve(count);
        items.reserve(count - half);
        runBeside(
            [&] {
                try {
                    firstDone = collectRange(filter, 0, half, stop, firstItems);
                } catch (...) {
                    firstDone = false;  // out of memory: the build gives up like a stopped one
                }
            },
            [&] { secondDone = collectRange(filter, half, count, stop, items); });
        if (!firstDone || !secondDone) return {};
        firstItems.insert(firstItems.end(), items.begin(), items.end());
        return firstItems;
    }
    items.reserve(count);
    if (!collectRange(filter, 0, count, stop, items)) return {};
    return items;
}

// Keeps the items whose size occurs at least twice among the items, in their order.
void keepRepeatedSizes(std::vector<SortItem>& items, const ViewKeyCache& cache) {
    std::vector<std::uint8_t> seen(cache.distinctSizes.size(), 0);
    for (const SortItem& item : items) {
        std::uint8_t& count = seen[cache.sizeRank[item.position]];
        if (count < 2) ++count;
    }
    auto repeated = [&](const SortItem& item) { return seen[cache.sizeRank[item.position]] >= 2; };
    items.erase(std::remove_if(items.begin(), items.end(), [&](const SortItem& item) { return !repeated(item); }),
                items.end());
}

// Below this many items one core sorts faster than two with their start and merge.
constexpr std::size_t kParallelSortItems = 1 << 17;

// Sorts on both cores when there are many items: each half on a core of its own, then
// one merge. On one core one sort does it all.
template <class Item, class Less>
void sortItems(std::vector<Item>& items, Less less) {
    const auto middle = items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2);
    if (items.size() >= kParallelSortItems && std::thread::hardware_concurrency() > 1) {
        runBeside([&] { std::sort(items.begin(), middle, less); }, [&] { std::sort(middle, items.end(), less); });
        std::inplace_merge(items.begin(), middle, items.end(), less);
        return;
    }
    std::sort(items.begin(), items.end(), less);
}

template <class Item, class Less>
void sortFirst(std::vector<Item>& items, std::size_t keep, Less less) {
    if (keep < items.size()) {
        std::nth_element(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(keep), items.end(), less);
        items.resize(keep);
    }
    sortItems(items, less);
}

}  // namespace

ViewQuery makeViewQuery(const ViewSettings& s) {
    ViewQuery q;
    q.searchText = s.searchText;
    q.typeFilter = s.typeFilter;
    q.dateFilter = s.dateFilter;
    q.customStart = s.customStart;
    q.customEnd = s.customEnd;
    q.minSize = s.minSize;
    q.maxSize = s.maxSize;
    q.duplicatesOnly = s.duplicatesOnly;
    q.resultLimit = s.resultLimit;
    q.sortColumn = s.sortColumn;
    q.sortAscending = s.sortAscending;
    return q;
}

namespace {

// One surviving entry in a sort by a details column: the value (none when the entry
// has none), then the folded name's rank.
struct DetailItem {
    std::uint64_t value;
    std::uint32_t name;
    bool none;
    std::uint64_t position;
};

// The value a details column sorts by: the pixel count, the length, or the taken time
// as shown (local wall-clock ticks); nothing when the entry has none.
class DetailValues {
public:
    DetailValues(SortColumn column, const DetailsStore* details) : column_(column), details_(details) {}

    std::optional<std::uint64_t> of(std::uint64_t position) {
        if (!details_) return std::nullopt;
        const MediaDetails d = details_->at(position);
        switch (column_) {
            case SortColumn::Dimensions:
                if (d.width == 0 || d.height == 0) return std::nullopt;
                return std::uint64_t{d.width} * d.height;
            case SortColumn::Length:
                if (d.lengthMs == 0) return std::nullopt;
                return d.lengthMs;
            default:
                if (d.taken == 0) return std::nullopt;
                // Signed ticks in unsigned order.
                return static_cast<std::uint64_t>(shownTicks(d)) ^ (std::uint64_t{1} << 63);
        }
    }

private:
    // The local offset of a UTC time, asked of the C library once an hour of times.
    std::int64_t shownTicks(const MediaDetails& d) {
        if (d.takenIsWallClock) return d.taken;
        const std::int64_t hour = d.taken / (3600 * kTicksPerSecond);
        const auto known = offsetByHour_.find(hour);
        if (known != offsetByHour_.end()) return d.taken + known->second;
        const std::int64_t offset = takenShownTicks(d) - d.taken;
        offsetByHour_.emplace(hour, offset);
        return d.taken + offset;
    }

    SortColumn column_;
    const DetailsStore* details_;
    std::unordered_map<std::int64_t, std::int64_t> offsetByHour_;
};

// Entries with a value in the sort's direction (name as the tie-break, in the same
// direction, like every column), then those without, by name.
ViewIndex detailsSortedIndex(const std::vector<SortItem>& items, const ViewQuery& query, const DetailsStore* details,
                             std::size_t keep, const std::function<bool()>& stop) {
    DetailValues values(query.sortColumn, details);
    std::vector<DetailItem> sorted;
    sorted.reserve(items.size());
    for (const SortItem& item : items) {
        const std::optional<std::uint64_t> value = values.of(item.position);
        sorted.push_back({value.value_or(0), static_cast<std::uint32_t>(item.key), !value, item.position});
    }
    const bool ascending = query.sortAscending;
    sortFirst(sorted, keep, [ascending](const DetailItem& a, const DetailItem& b) {
        if (a.none != b.none) return b.none;
        if (a.none) return a.name < b.name;
        if (a.value != b.value) return ascending ? a.value < b.value : a.value > b.value;
        return ascending ? a.name < b.name : a.name > b.name;
    });
    if (stop && stop()) return {};
    ViewIndex index(sorted.size());
    for (std::size_t r = 0; r < sorted.size(); ++r) index[r] = sorted[r].position;
    return index;
}

// Every item in the key's order: by radix on the key with the column's rank moved right
// above the name's bits in use. Descending is the ascending order reversed; items of equal
// keys (same column value, same folded name) may come in either order.
void sortWholeByKey(std::vector<SortItem>& items, bool ascending) {
    std::uint32_t namesUsed = 0;
    for (const SortItem& item : items) namesUsed |= static_cast<std::uint32_t>(item.key);
    const int nameBits = std::bit_width(namesUsed);
    radixSortByKey(items, [nameBits](const SortItem& item) {
        return ((item.key >> 32) << nameBits) | (item.key & 0xFFFFFFFFu);
    });
    if (!ascending) std::reverse(items.begin(), items.end());
}

ViewIndex sortedIndex(std::vector<SortItem>& items, const ViewQuery& query, const std::function<bool()>& stop,
                      const DetailsStore* details) {
    std::size_t keep = items.size();
    if (query.resultLimit > 0 && query.resultLimit < keep) keep = static_cast<std::size_t>(query.resultLimit);
    if (sortsByDetails(query.sortColumn)) return detailsSortedIndex(items, query, details, keep, stop);
    if (keep == items.size()) {
        sortWholeByKey(items, query.sortAscending);
    } else if (query.sortAscending)
        sortFirst(items, keep, [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
    else
        sortFirst(items, keep, [](const SortItem& a, const SortItem& b) { return a.key > b.key; });
    if (stop && stop()) return {};

    ViewIndex index(items.size());
    for (std::size_t r = 0; r < items.size(); ++r) index[r] = items[r].position;
    return index;
}

// One bit per entry: whether it passes the filters. One pass over the keys in position
// order, the first half on the spare core when there are many (a search looks at
// every name); the halves meet on a word's boundary. Empty once stop said so.
std::vector<std::uint64_t> passingBits(const EntryFilter& filter, std::size_t count,
                                       const std::function<bool()>& stop) {
    std::vector<std::uint64_t> bits((count + 63) / 64, 0);
    auto fill = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (stop && i % kStopCheckInterval == kStopCheckInterval - 1 && stop()) return false;
            if (filter.passes(i)) bits[i / 64] |= std::uint64_t{1} << (i % 64);
        }
        return true;
    };
    if (count >= kParallelFilterEntries && std::thread::hardware_concurrency() > 1) {
        const std::size_t half = count / 2 / 64 * 64;
        bool firstDone = false;
        bool secondDone = false;
        runBeside(
            [&] {
                try {
                    firstDone = fill(0, half);
                } catch (...) {
                    firstDone = false;  // gives up like a stopped build
                }
            },
            [&] { secondDone = fill(half, count); });
        if (!firstDone || !secondDone) return {};
        return bits;
    }
    if (!fill(0, count)) return {};
    return bits;
}

// The whole view read off the name order: the survivors in name order are the view
// sorted by name, and a stable radix sort on the column alone sorts them by any other
// column, names breaking the ties. Descending is the ascending order reversed. A
// refresh of a large view touches 4 bytes per row of fresh memory for a sort by name
// and 8 for another column, where sorting keys and positions together touched 20, and
// fresh memory costs more than the sort itself. Nothing when the view is cut, narrowed
// to repeated sizes or sorted by details.
std::optional<ViewIndex> nameOrderView(const EntryFilter& filter, const ViewQuery& query,
                                       const ViewKeyCache& cache, const std::function<bool()>& stop) {
    if (query.resultLimit != 0 || query.duplicatesOnly || sortsByDetails(query.sortColumn)) return std::nullopt;
    const std::size_t count = cache.entryCount;
    if (count == 0) return ViewIndex{};
    const std::vector<std::uint64_t> bits = passingBits(filter, count, stop);
    if (bits.empty() || (stop && stop())) return ViewIndex{};
    std::size_t survivors = 0;
    for (const std::uint64_t word : bits) survivors += static_cast<std::size_t>(std::popcount(word));
    ViewIndex rows(survivors);
    std::size_t next = 0;
    for (std::size_t i = 0; i < cache.byName.size(); ++i) {
        if (i % kStopCheckInterval == kStopCheckInterval - 1) giveWayToUserInterface();
        const std::uint32_t position = cache.byName[i] & ViewKeyCache::kPositionBits;
        if (bits[position / 64] >> (position % 64) & 1) rows[next++] = position;
    }
    if (query.sortColumn != SortColumn::Name) {
        const SortColumn column = query.sortColumn;
        radixSortByKey(rows, [&cache, column](ViewRow position) { return columnRank(column, cache, position); });
    }
    if (!query.sortAscending) std::reverse(rows.begin(), rows.end());
    return rows;
}

}  // namespace

ViewIndex buildViewFromKeys(const ViewKeyCache& cache, const ViewQuery& query, std::int64_t now,
                            const std::function<bool()>& stop, const DetailsStore* details) {
    if (std::optional<ViewIndex> rows = nameOrderView(EntryFilter(query, cache, now), query, cache, stop))
        return std::move(*rows);
    const std::vector<std::uint32_t> nameRanks = nameRanksOf(cache);
    const EntryFilter filter(query, cache, now, &nameRanks);
    std::vector<SortItem> items = collectSurvivors<SortItem>(filter, cache, stop);
    if (query.duplicatesOnly) keepRepeatedSizes(items, cache);
    if (stop && stop()) return {};
    return sortedIndex(items, query, stop, details);
}

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache,
                         std::int64_t now) {
    ensureViewKeys(cache, entries);
    return buildViewFromKeys(cache, query, now);
}

bool canBuildAmong(const ViewQuery& query) { return !query.duplicatesOnly && query.resultLimit == 0; }

ViewIndex buildViewFromKeysAmong(const ViewKeyCache& cache, const ViewQuery& query,
                                 const std::vector<std::uint64_t>& positions, std::int64_t now,
                                 const DetailsStore* details) {
    const std::vector<std::uint32_t> nameRanks = nameRanksOf(cache);
    const EntryFilter filter(query, cache, now, &nameRanks);
    std::vector<SortItem> items;
    items.reserve(positions.size());
    for (std::uint64_t position : positions)
        if (position < cache.entryCount) filter.collect(static_cast<std::size_t>(position), items);
    return sortedIndex(items, query, {}, details);
}

ViewIndex buildViewIndexAmong(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache,
                              const std::vector<std::uint64_t>& positions, std::int64_t now) {
    ensureViewKeys(cache, entries);
    return buildViewFromKeysAmong(cache, query, positions, now);
}

bool viewFollowsErase(const ViewQuery& query, std::size_t rows) {
    // A custom range too: an entry dated in the future passes it until the clock reaches it.
    const bool clockDependent = query.dateFilter == DateFilter::Today || query.dateFilter == DateFilter::Last7Days ||
                                query.dateFilter == DateFilter::Last30Days || query.dateFilter == DateFilter::Custom;
    const bool cut = query.resultLimit > 0 && rows >= query.resultLimit;
    // Every other test looks at one entry alone, and the order of the others stays.
    return !clockDependent && !query.duplicatesOnly && !cut;
}

ViewIndex rowsAfterErasing(ViewIndex rows, const std::vector<std::uint64_t>& erased) {
    if (erased.empty()) return rows;
    const ErasedBelow shifts(erased);
    std::size_t kept = 0;
    for (const ViewRow p : rows) {
        const std::size_t shift = shifts.at(p);
        if (shift == ErasedBelow::kErased) continue;
        rows[kept++] = static_cast<ViewRow>(p - shift);
    }
    rows.resize(kept);
    return rows;
}

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache) {
    return buildViewIndex(entries, query, cache, currentTicks1970());
}

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query) {
    ViewKeyCache cache;
    return buildViewIndex(entries, query, cache);
}

std::int64_t rowOfPosition(const ViewIndex& rows, std::uint64_t position, std::size_t from, std::size_t to) {
    to = std::min(to, rows.size());
    for (std::size_t row = from; row < to; ++row)
        if (rows[row] == position) return static_cast<std::int64_t>(row);
    return -1;
}
