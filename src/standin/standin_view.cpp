// TEMPORARY stand-in for the view engine branch; see standin_view.h.
#include "standin/standin_view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cwctype>

namespace {
// Lowers one character at a time, which makes both the search and the name order ignore case.
std::wstring lowered(const std::wstring& s) {
    std::wstring out(s);
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}
std::wstring localDate(std::int64_t ticks) {
    // Ticks are 100 ns steps since 1970, ten million to the second: 864000000000 gives 86400
    // seconds, one day after the epoch. The date is then taken in local time.
    std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &seconds);
#else
    localtime_r(&seconds, &tm);
#endif
    wchar_t buffer[32];
    // tm counts years from 1900 and months from 0.
    std::swprintf(buffer, 32, L"%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buffer;
}
}  // namespace

// Takes over the filter, sort and limit fields; activePreset stays behind because it does not take
// part in the query.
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

void resetViewKeyCache(ViewKeyCache& cache) { cache.valid = false; }

// The result holds positions in entries, not copies, so it fits only that vector in that order.
ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& q, ViewKeyCache&) {
    ViewIndex index;
    std::wstring search = lowered(q.searchText);
    for (std::uint64_t i = 0; i < entries.size(); ++i) {
        const MediaEntry& e = entries[i];
        int t = static_cast<int>(q.typeFilter);
        // Filter values 1 to 4 stand for kinds 0 to 3, hence the shift by one; other values let
        // every kind through.
        if (t >= 1 && t <= 4 && static_cast<int>(e.kind) != t - 1) continue;
        // Both bounds are inclusive.
        if (e.size < q.minSize || e.size > q.maxSize) continue;
        if (!search.empty() && lowered(e.name).find(search) == std::wstring::npos) continue;
        index.push_back(i);
    }
    std::sort(index.begin(), index.end(), [&](std::uint64_t a, std::uint64_t b) {
        const MediaEntry& x = entries[a];
        const MediaEntry& y = entries[b];
        int r = 0;
        // Entries of equal size leave r at 0 and fall through to the name comparison.
        if (q.sortColumn == SortColumn::Size && x.size != y.size) r = x.size < y.size ? -1 : 1;
        if (r == 0) r = lowered(x.name).compare(lowered(y.name));
        // Equal keys give false in either direction, as std::sort requires. Descending order
        // reverses the name tie-break too.
        return q.sortAscending ? r < 0 : r > 0;
    });
    // Cut only after sorting, so the limit keeps the first entries of the chosen order; 0 means no
    // limit.
    if (q.resultLimit > 0 && q.resultLimit < index.size()) index.resize(q.resultLimit);
    return index;
}

// First puts the filters and the sort order back to neutral, so nothing of an earlier preset
// lingers, then sets what this one needs. The search text is left alone.
void applyQuickPreset(ViewSettings& s, QuickPreset preset, std::int64_t now) {
    s.activePreset = preset;
    s.minSize = 0;
    // Taken from a fresh ViewSettings, so the upper bound follows the default declared there.
    s.maxSize = ViewSettings{}.maxSize;
    s.duplicatesOnly = false;
    s.resultLimit = 0;
    s.typeFilter = TypeFilter::AllTypes;
    s.dateFilter = DateFilter::AllDates;
    s.sortColumn = SortColumn::Name;
    s.sortAscending = true;
    switch (preset) {
    case QuickPreset::Recent48h:
        s.dateFilter = DateFilter::Custom;
        s.customEnd = now;
        // 48 hours in ticks: 48 * 3600 * 10000000.
        s.customStart = now - 1728000000000LL;
        break;
    // 100 * 1024 * 1024 bytes; a file of exactly this size still passes.
    case QuickPreset::LargeOver100MB: s.minSize = 104857600; break;
    case QuickPreset::ImagesOnly: s.typeFilter = TypeFilter::Images; break;
    case QuickPreset::VideosOnly: s.typeFilter = TypeFilter::Videos; break;
    case QuickPreset::PotentialDuplicates:
        s.duplicatesOnly = true;
        s.sortColumn = SortColumn::Size;
        s.sortAscending = false;
        break;
    case QuickPreset::Top200Largest:
        s.sortColumn = SortColumn::Size;
        s.sortAscending = false;
        s.resultLimit = 200;
        break;
    default: break;
    }
}

const wchar_t* presetStatusName(QuickPreset preset) {
    switch (preset) {
    case QuickPreset::Recent48h: return L"Recent (48h)";
    case QuickPreset::LargeOver100MB: return L"Large >100MB";
    case QuickPreset::ImagesOnly: return L"Images only";
    case QuickPreset::VideosOnly: return L"Videos only";
    case QuickPreset::PotentialDuplicates: return L"Potential duplicates";
    case QuickPreset::Top200Largest: return L"Top 200 largest";
    default: return L"None";
    }
}

std::int64_t currentTicks1970() {
    using namespace std::chrono;
    // One microsecond is ten ticks of 100 ns, the unit localDate divides back into seconds.
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
}

std::wstring customRangeLabel(std::int64_t start, std::int64_t end) {
    return L"Custom: " + localDate(start) + L" -> " + localDate(end);
}

std::wstring dateFilterLabel(DateFilter filter, std::int64_t customStart, std::int64_t customEnd) {
    switch (filter) {
    case DateFilter::Today: return L"Today";
    case DateFilter::Last7Days: return L"Last 7 days";
    case DateFilter::Last30Days: return L"Last 30 days";
    // Only the custom filter uses the two bounds; the other labels ignore them.
    case DateFilter::Custom: return customRangeLabel(customStart, customEnd);
    default: return L"All dates";
    }
}
