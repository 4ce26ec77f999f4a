#include "view/view_index.h"

#include <algorithm>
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

std::uint64_t columnRank(SortColumn column, const ViewKeyCache& cache, const MediaEntry& entry, std::size_t i) {
    switch (column) {
        case SortColumn::Type: return typeRank(entry.kind);
        case SortColumn::Extension: return cache.extensionRank[i];
        case SortColumn::Size: return cache.sizeRank[i];
        default: return 0;
    }
}

// Filters in one pass over the entries, in ascending position order.
std::vector<SortItem> collectSurvivors(const std::vector<MediaEntry>& entries, const ViewQuery& query,
                                       const ViewKeyCache& cache, std::int64_t now) {
    const DatePredicate date = prepareDatePredicate(query, now);
    const std::wstring search = lowerCaseCopy(query.searchText);
    const std::wstring_view needle(search);
    std::vector<SortItem> items;
    items.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MediaEntry& e = entries[i];
        if (!passesType(query.typeFilter, e.kind)) continue;
        if (!datePredicatePasses(date, e.modified)) continue;
        if (e.size < query.minSize || e.size > query.maxSize) continue;
        if (!needle.empty()) {
            const std::wstring_view name(cache.foldedNames.data() + cache.nameOffsets[i],
                                         cache.nameOffsets[i + 1] - cache.nameOffsets[i]);
            if (name.find(needle) == std::wstring_view::npos) continue;
        }
        const std::uint64_t key = (columnRank(query.sortColumn, cache, e, i) << 32) | cache.nameRank[i];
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
    std::vector<SortItem> items = collectSurvivors(entries, query, cache, now);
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

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache) {
    return buildViewIndex(entries, query, cache, currentTicks1970());
}

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query) {
    ViewKeyCache cache;
    return buildViewIndex(entries, query, cache);
}
