#pragma once
// The view engine: which entries the list shows, in which order.
// Pure functions over the entries and a snapshot of the view parameters.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "catalog/media_entry.h"

enum class TypeFilter : std::int32_t { AllTypes = 0, Images = 1, Videos = 2, Audio = 3, Other = 4 };
enum class DateFilter : std::int32_t { AllDates = 0, Today = 1, Last7Days = 2, Last30Days = 3, Custom = 4 };
enum class SortColumn : std::uint32_t { Name = 0, Type = 1, Extension = 2, Size = 3 };
enum class QuickPreset : std::uint32_t {
    None = 0, Recent48h = 1, LargeOver100MB = 2, ImagesOnly = 3, VideosOnly = 4,
    PotentialDuplicates = 5, Top200Largest = 6
};

// Positions into the entry vector, in display order.
using ViewIndex = std::vector<std::uint64_t>;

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
