/*
 * Picks the entries that pass a query and returns their positions, not copies, in display order.
 * The type, date, size and text tests run first, then the optional duplicate pass over what they
 * left, then the sort, and the result limit last, so each stage sees the previous one's output.
 * Text search and sorting both fold case through the same lowering step and therefore agree on
 * which names are equal. No state is kept between calls.
 */
#include "support/view_reference.h"

#include <algorithm>
#include <cwctype>
#include <type_traits>
#include <unordered_map>

#include "view/date_filter.h"

namespace reference {

std::wstring lowerCaseCopy(std::wstring_view text) {
    std::wstring lowered(text);
    for (wchar_t& c : lowered) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    return lowered;
}

int compareNoCase(std::wstring_view a, std::wstring_view b) {
    const std::wstring la = lowerCaseCopy(a);
    const std::wstring lb = lowerCaseCopy(b);
    const std::size_t common = std::min(la.size(), lb.size());
    // The first differing unit decides, compared as unsigned because wchar_t is signed on some
    // platforms; with equal beginnings the shorter text comes first, so "ab" precedes "abc".
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<std::make_unsigned_t<wchar_t>>(la[i]);
        const auto y = static_cast<std::make_unsigned_t<wchar_t>>(lb[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (la.size() == lb.size()) return 0;
    return la.size() < lb.size() ? -1 : 1;
}

bool containsNoCase(std::wstring_view name, std::wstring_view search) {
    if (search.empty()) return true;
    return lowerCaseCopy(name).find(lowerCaseCopy(search)) != std::wstring::npos;
}

int compareEntries(const MediaEntry& a, const MediaEntry& b, SortColumn column) {
    int r = 0;
    switch (column) {
        case SortColumn::Type: r = compareNoCase(mediaKindName(a.kind), mediaKindName(b.kind)); break;
        case SortColumn::Extension: r = compareNoCase(entryExtension(a), entryExtension(b)); break;
        case SortColumn::Size:
            if (a.size < b.size) r = -1;
            else if (a.size > b.size) r = 1;
            else r = compareNoCase(a.name(), b.name());
            break;
        case SortColumn::Modified:
            if (a.modified < b.modified) r = -1;
            else if (a.modified > b.modified) r = 1;
            break;
        default: r = compareNoCase(a.name(), b.name()); break;
    }
    // Ties in kind, extension or date are settled by name; a result of 0 means the names match
    // too.
    if (r == 0) r = compareNoCase(a.name(), b.name());
    return r;
}

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, std::int64_t now) {
    ViewIndex index;
    index.reserve(entries.size());
    for (std::uint64_t i = 0; i < entries.size(); ++i) {
        const MediaEntry& e = entries[i];
        const auto type = static_cast<std::int32_t>(query.typeFilter);
        // Filter values 1 to 4 select kinds 0 to 3, so 2 keeps kind 1; any other value lets every
        // kind through.
        if (type >= 1 && type <= 4 && static_cast<std::int32_t>(e.kind) != type - 1) continue;
        if (!matchesDateFilter(e, query, now)) continue;
        if (!(query.minSize <= e.size && e.size <= query.maxSize)) continue;
        if (!containsNoCase(e.name(), query.searchText)) continue;
        index.push_back(i);
    }
    // Sizes are counted among the survivors only: an entry whose equal-sized partner was filtered
    // out is dropped.
    if (query.duplicatesOnly) {
        std::unordered_map<std::uint64_t, std::uint64_t> counts;
        for (std::uint64_t i : index) ++counts[entries[i].size];
        ViewIndex kept;
        for (std::uint64_t i : index)
            if (counts[entries[i].size] >= 2) kept.push_back(i);
        index = std::move(kept);
    }
    // Descending order tests r > 0 rather than negating r < 0, which would call equal entries
    // smaller than each other and break std::sort's ordering rule. It reverses the name tie-break
    // as well.
    std::sort(index.begin(), index.end(), [&](std::uint64_t a, std::uint64_t b) {
        const int r = compareEntries(entries[a], entries[b], query.sortColumn);
        return query.sortAscending ? r < 0 : r > 0;
    });
    // Zero means no limit.
    if (query.resultLimit > 0 && query.resultLimit < index.size()) index.resize(query.resultLimit);
    return index;
}

}  // namespace reference
