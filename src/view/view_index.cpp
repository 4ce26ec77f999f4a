#include "view/view_index.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "view/date_filter.h"
#include "view/date_predicate.h"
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
        case SortColumn::Type: return typeRank(cache.kinds[i]);
        case SortColumn::Extension: return cache.extensionRank[i];
        case SortColumn::Size: return cache.sizeRank[i];
        default: return 0;
    }
}

// The folded search text with a skip table for a Horspool search: after a mismatch
// the window moves by the shift of the unit under its last position. Units share the
// 256 slots by their low byte, and each slot keeps the smallest shift of its units,
// so no occurrence is ever skipped.
struct FoldedSearch {
    std::wstring needle;
    std::size_t shift[256];

    explicit FoldedSearch(std::wstring_view search) : needle(lowerCaseCopy(search)) {
        const std::size_t m = needle.size();
        for (std::size_t& s : shift) s = m;
        for (std::size_t j = 0; j + 1 < m; ++j) shift[slot(needle[j])] = std::min(shift[slot(needle[j])], m - 1 - j);
    }
    static std::size_t slot(wchar_t c) { return unitValue(c) & 0xFF; }

    // Whether the needle (not empty) occurs in the folded name.
    bool foundIn(std::wstring_view name) const {
        const std::size_t m = needle.size();
        if (m > name.size()) return false;
        const wchar_t* const text = name.data();
        const wchar_t last = needle[m - 1];
        for (std::size_t at = 0; at + m <= name.size();) {
            const wchar_t c = text[at + m - 1];
            if (c == last && std::equal(needle.data(), needle.data() + m - 1, text + at)) return true;
            at += shift[slot(c)];
        }
        return false;
    }
};

// Filters in one pass over the entries, in ascending position order.
std::vector<SortItem> collectSurvivors(const ViewQuery& query, const ViewKeyCache& cache, std::int64_t now) {
    const DatePredicate date = prepareDatePredicate(query, now);
    const FoldedSearch search(query.searchText);
    const bool searching = !search.needle.empty();
    std::vector<SortItem> items;
    items.reserve(cache.entryCount);
    for (std::size_t i = 0; i < cache.entryCount; ++i) {
        if (!passesType(query.typeFilter, cache.kinds[i])) continue;
        if (!datePredicatePasses(date, cache.modified[i])) continue;
        if (cache.sizes[i] < query.minSize || cache.sizes[i] > query.maxSize) continue;
        if (searching) {
            const std::wstring_view name(cache.foldedNames.data() + cache.nameOffsets[i],
                                         cache.nameOffsets[i + 1] - cache.nameOffsets[i]);
            if (!search.foundIn(name)) continue;
        }
        const std::uint64_t key = (columnRank(query.sortColumn, cache, i) << 32) | cache.nameRank[i];
        items.push_back({key, i});
    }
    return items;
}

// Keeps the items whose size occurs at least twice among the items, in their order.
void keepRepeatedSizes(std::vector<SortItem>& items, const ViewKeyCache& cache) {
    std::vector<std::uint8_t> seen(cache.distinctSizes, 0);
    for (const SortItem& item : items) {
        std::uint8_t& count = seen[cache.sizeRank[item.position]];
        if (count < 2) ++count;
    }
    auto repeated = [&](const SortItem& item) { return seen[cache.sizeRank[item.position]] >= 2; };
    items.erase(std::remove_if(items.begin(), items.end(), [&](const SortItem& item) { return !repeated(item); }),
                items.end());
}

template <class Less>
void sortFirst(std::vector<SortItem>& items, std::size_t keep, Less less) {
    if (keep < items.size()) {
        std::nth_element(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(keep), items.end(), less);
        items.resize(keep);
    }
    std::sort(items.begin(), items.end(), less);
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

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache,
                         std::int64_t now) {
    ensureViewKeys(cache, entries);
    std::vector<SortItem> items = collectSurvivors(query, cache, now);
    if (query.duplicatesOnly) keepRepeatedSizes(items, cache);

    std::size_t keep = items.size();
    if (query.resultLimit > 0 && query.resultLimit < keep) keep = static_cast<std::size_t>(query.resultLimit);
    if (query.sortAscending)
        sortFirst(items, keep, [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
    else
        sortFirst(items, keep, [](const SortItem& a, const SortItem& b) { return a.key > b.key; });

    ViewIndex index(items.size());
    for (std::size_t r = 0; r < items.size(); ++r) index[r] = items[r].position;
    return index;
}

std::optional<ViewIndex> viewAfterErase(const ViewIndex& view, const ViewQuery& query, std::uint64_t position) {
    // A custom range too: an entry dated in the future passes it until the clock reaches it.
    const bool clockDependent = query.dateFilter == DateFilter::Today || query.dateFilter == DateFilter::Last7Days ||
                                query.dateFilter == DateFilter::Last30Days || query.dateFilter == DateFilter::Custom;
    const bool cut = query.resultLimit > 0 && view.size() >= query.resultLimit;
    if (clockDependent || query.duplicatesOnly || cut) return std::nullopt;
    // Every other test looks at one entry alone, and the order of the others stays.
    ViewIndex after;
    after.reserve(view.size());
    for (std::uint64_t p : view) {
        if (p != position) after.push_back(p > position ? p - 1 : p);
    }
    return after;
}

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache) {
    return buildViewIndex(entries, query, cache, currentTicks1970());
}

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query) {
    ViewKeyCache cache;
    return buildViewIndex(entries, query, cache);
}
