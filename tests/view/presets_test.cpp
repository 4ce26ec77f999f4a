/*
 * Applies each quick preset to view settings already filled with other choices and checks every
 * field afterwards, then checks that the query built from such settings carries the same values.
 * Both tests start from the same customised settings, so a value that a preset fails to reset
 * shows up as a leftover. The time is passed in as a fixed number, which makes the range of the
 * 48-hour preset exact.
 */
#include "view/presets.h"

#include <gtest/gtest.h>

#include <limits>

#include "view/date_filter.h"

namespace {

constexpr std::uint64_t kNoMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kNow = 17000000000000000;

// A user's earlier choices that every preset resets (search and custom range excepted).
ViewSettings customised() {
    // The numbers all differ from one another, so two fields swapped on the way into a query are
    // noticed too.
    ViewSettings s;
    s.searchText = L"trip ";
    s.typeFilter = TypeFilter::Audio;
    s.dateFilter = DateFilter::Last7Days;
    s.customStart = 111;
    s.customEnd = 222;
    s.sortColumn = SortColumn::Extension;
    s.sortAscending = false;
    s.minSize = 5;
    s.maxSize = 10;
    s.duplicatesOnly = true;
    s.resultLimit = 7;
    return s;
}

struct PresetCase {
    QuickPreset preset;
    const wchar_t* statusName;
    TypeFilter typeFilter;
    DateFilter dateFilter;
    // In bytes: the 100 MB preset expects 100 * 1024 * 1024 = 104857600.
    std::uint64_t minSize;
    bool duplicatesOnly;
    // 0 means no limit.
    std::uint64_t resultLimit;
    SortColumn sortColumn;
    bool sortAscending;
};

TEST(QuickPreset, ResetsTheViewThenAppliesItsSettings) {
    // The last row casts 7, a value outside the named presets: it must give the name and settings
    // of None.
    const PresetCase cases[] = {
        {QuickPreset::None, L"None", TypeFilter::AllTypes, DateFilter::AllDates, 0, false, 0, SortColumn::Name, true},
        {QuickPreset::Recent48h, L"Recent (48h)", TypeFilter::AllTypes, DateFilter::Custom, 0, false, 0,
         SortColumn::Name, true},
        {QuickPreset::LargeOver100MB, L"Large >100MB", TypeFilter::AllTypes, DateFilter::AllDates, 104857600, false, 0,
         SortColumn::Name, true},
        {QuickPreset::ImagesOnly, L"Images only", TypeFilter::Images, DateFilter::AllDates, 0, false, 0,
         SortColumn::Name, true},
        {QuickPreset::VideosOnly, L"Videos only", TypeFilter::Videos, DateFilter::AllDates, 0, false, 0,
         SortColumn::Name, true},
        {QuickPreset::PotentialDuplicates, L"Potential duplicates", TypeFilter::AllTypes, DateFilter::AllDates, 0,
         true, 0, SortColumn::Size, false},
        {QuickPreset::Top200Largest, L"Top 200 largest", TypeFilter::AllTypes, DateFilter::AllDates, 0, false, 200,
         SortColumn::Size, false},
        {static_cast<QuickPreset>(7), L"None", TypeFilter::AllTypes, DateFilter::AllDates, 0, false, 0,
         SortColumn::Name, true},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.preset));
        // Fresh settings for each case, so that nothing set by one preset reaches the next.
        ViewSettings s = customised();
        applyQuickPreset(s, c.preset, kNow);
        // The value is kept as given, even the unnamed 7.
        EXPECT_EQ(s.activePreset, c.preset);
        EXPECT_STREQ(presetStatusName(c.preset), c.statusName);
        EXPECT_EQ(s.typeFilter, c.typeFilter);
        EXPECT_EQ(s.dateFilter, c.dateFilter);
        EXPECT_EQ(s.minSize, c.minSize);
        EXPECT_EQ(s.maxSize, kNoMax);
        EXPECT_EQ(s.duplicatesOnly, c.duplicatesOnly);
        EXPECT_EQ(s.resultLimit, c.resultLimit);
        EXPECT_EQ(s.sortColumn, c.sortColumn);
        EXPECT_EQ(s.sortAscending, c.sortAscending);
        EXPECT_EQ(s.searchText, L"trip ");  // never reset by a preset
        if (c.preset == QuickPreset::Recent48h) {
            EXPECT_EQ(s.customEnd, kNow);
            // 48 hours are 172800 seconds of 10000000 ticks each, so the range starts at
            // 16998272000000000.
            EXPECT_EQ(s.customStart, kNow - 1728000000000);
        } else {
            // The other presets leave the custom range alone.
            EXPECT_EQ(s.customStart, 111);
            EXPECT_EQ(s.customEnd, 222);
        }
    }
}

// Fields are compared one by one, so a new view parameter needs its own line here to be covered.
TEST(QuickPreset, QueryCarriesEveryViewParameter) {
    const ViewSettings s = customised();
    const ViewQuery q = makeViewQuery(s);
    EXPECT_EQ(q.searchText, s.searchText);
    EXPECT_EQ(q.typeFilter, s.typeFilter);
    EXPECT_EQ(q.dateFilter, s.dateFilter);
    EXPECT_EQ(q.customStart, s.customStart);
    EXPECT_EQ(q.customEnd, s.customEnd);
    EXPECT_EQ(q.minSize, s.minSize);
    EXPECT_EQ(q.maxSize, s.maxSize);
    EXPECT_EQ(q.duplicatesOnly, s.duplicatesOnly);
    EXPECT_EQ(q.resultLimit, s.resultLimit);
    EXPECT_EQ(q.sortColumn, s.sortColumn);
    EXPECT_EQ(q.sortAscending, s.sortAscending);
}

}  // namespace
