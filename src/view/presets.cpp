/*
 * Every preset starts from the same neutral filters and ascending name order, then changes just
 * the fields it needs, so nothing set by an earlier preset lingers.
 */
#include "view/presets.h"

#include <limits>

#include "view/date_filter.h"

void applyQuickPreset(ViewSettings& s, QuickPreset preset, std::int64_t now) {
    s.activePreset = preset;
    s.minSize = 0;
    s.maxSize = std::numeric_limits<std::uint64_t>::max();
    s.duplicatesOnly = false;
    // Zero means no limit.
    s.resultLimit = 0;
    s.typeFilter = TypeFilter::AllTypes;
    s.dateFilter = DateFilter::AllDates;
    s.sortColumn = SortColumn::Name;
    s.sortAscending = true;
    switch (preset) {
        case QuickPreset::Recent48h:
            s.dateFilter = DateFilter::Custom;
            s.customEnd = now;
            // Both bounds are fixed at the moment of the call; they move on only when the preset
            // is applied again.
            s.customStart = now - kTicks48Hours;
            break;
        // Sizes from 104,857,600 bytes up pass, the bound included.
        case QuickPreset::LargeOver100MB: s.minSize = 100ull * 1024 * 1024; break;
        case QuickPreset::ImagesOnly: s.typeFilter = TypeFilter::Images; break;
        case QuickPreset::VideosOnly: s.typeFilter = TypeFilter::Videos; break;
        case QuickPreset::PotentialDuplicates:
            s.duplicatesOnly = true;
            // Sorting by size puts the entries that share a size next to each other.
            s.sortColumn = SortColumn::Size;
            s.sortAscending = false;
            break;
        case QuickPreset::Top200Largest:
            s.sortColumn = SortColumn::Size;
            s.sortAscending = false;
            // The limit keeps the first rows of the sort order, so descending size is what makes
            // them the largest.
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
