/*
 * Checks the cell texts of the media list and the mapping between header columns and sort orders.
 * Cell texts come from an entry, a column number and the action text, with the details as an
 * optional fourth argument. The entry is built afresh wherever a test needs one, so changes made
 * in one test do not reach another. Times are compared under a fixed time zone, as the texts are
 * in local time.
 */
#include "listview/list_cells.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/scoped_time_zone.h"
#include "view/date_filter.h"

namespace {

MediaEntry sampleEntry() {
    MediaEntry entry;
    entry.path = L"C:\\Media\\Holiday.JPG";
    entry.size = 1126;
    entry.kind = MediaKind::Image;
    return entry;
}

// Column numbers no column has, such as -1 and 9, must still give a text, and a null action must
// read as an empty one.
TEST(CellText, EachColumnShowsItsField) {
    const MediaEntry entry = sampleEntry();
    struct Case {
        int column;
        const wchar_t* action;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L"KEEP", L"Holiday.JPG"},
        {1, L"KEEP", L"Image"},
        {2, L"KEEP", L".JPG"},  // case as stored
        {3, L"KEEP", L"1.1 KB"},
        {4, L"KEEP", L"KEEP"},
        {4, L"", L""},
        {4, nullptr, L""},
        {9, L"KEEP", L"Holiday.JPG"},  // unknown sub-items show the name
        {6, L"KEEP", L""},             // nothing read: the details columns are empty
        {7, L"KEEP", L""},
        {8, L"KEEP", L""},
        {-1, L"KEEP", L"Holiday.JPG"},
    };
    for (const Case& c : cases) EXPECT_EQ(cellText(entry, c.column, c.action), c.text) << c.column;
    MediaDetails details;
    // 187000 ms is 187 s, that is 3 minutes and 7 seconds; the seconds take two digits.
    details.width = 4000, details.height = 3000, details.lengthMs = 187000;
    EXPECT_EQ(cellText(entry, ColumnDimensions, nullptr, details), L"4000 \u00D7 3000");
    EXPECT_EQ(cellText(entry, ColumnLength, nullptr, details), L"3:07");
    EXPECT_EQ(cellText(entry, ColumnTaken, nullptr, details), L"");

    MediaEntry song = sampleEntry();
    // Without a dot in the name the extension cell is empty.
    song.path = L"C:\\Media\\noextension";
    song.kind = MediaKind::Audio;
    song.size = 0;
    EXPECT_EQ(cellText(song, 1, nullptr), L"Audio");
    EXPECT_EQ(cellText(song, 2, nullptr), L"");
    EXPECT_EQ(cellText(song, 3, nullptr), L"0 B");
}

TEST(CellText, ModifiedIsTheLocalTimeToTheMinute) {
    // Held for the whole test: the expected texts are one hour ahead of UTC in winter and two in
    // summer, whatever zone the machine is in.
    const ScopedTimeZone berlin(kBerlin);
    // 1601-based ticks of a moment given as seconds since 1970 (UTC), plus extra ticks.
    auto at = [](std::int64_t seconds, std::int64_t extraTicks = 0) {
        // With 10,000,000 ticks to a second, the 9,999,999 extra ticks below stop one short of the
        // next second.
        return seconds * kTicksPerSecond + extraTicks + kFileTimeTo1970Ticks;
    };
    struct Case {
        std::int64_t modified;
        const wchar_t* text;
    };
    const Case cases[] = {
        {at(1700000000), L"2023-11-14 23:13"},                 // 22:13:20 UTC, winter time (+1)
        {at(1690000000, 9999999), L"2023-07-22 06:26"},        // 04:26:40.99 UTC, summer time (+2): seconds cut
        {at(86400 * 365), L"1971-01-01 01:00"},
        {std::numeric_limits<std::int64_t>::min(), L""},       // before anything the library converts
    };
    for (const Case& c : cases) EXPECT_EQ(formatModifiedTime(c.modified), c.text) << c.modified;
    MediaEntry entry = sampleEntry();
    entry.modified = at(1700000000);
    EXPECT_EQ(cellText(entry, ColumnModified, nullptr), L"2023-11-14 23:13");
}

TEST(SortColumnForHeader, EachSortedColumnAndItsHeaderElseName) {
    EXPECT_EQ(sortColumnForHeader(0), SortColumn::Name);
    EXPECT_EQ(sortColumnForHeader(1), SortColumn::Type);
    EXPECT_EQ(sortColumnForHeader(2), SortColumn::Extension);
    EXPECT_EQ(sortColumnForHeader(3), SortColumn::Size);
    EXPECT_EQ(sortColumnForHeader(4), SortColumn::Name);  // the Action column does not sort by itself
    EXPECT_EQ(sortColumnForHeader(5), SortColumn::Modified);
    EXPECT_EQ(sortColumnForHeader(6), SortColumn::Dimensions);
    EXPECT_EQ(sortColumnForHeader(7), SortColumn::Length);
    EXPECT_EQ(sortColumnForHeader(8), SortColumn::Taken);
    EXPECT_EQ(sortColumnForHeader(-1), SortColumn::Name);
    EXPECT_EQ(sortColumnForHeader(9), SortColumn::Name);
    // Column 4 is left out because it does not survive the round trip: it sorts by Name, whose
    // header is column 0.
    for (int column : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(headerColumnOfSort(sortColumnForHeader(column)), column);
    // A value outside the enumerators falls back to the Name header.
    EXPECT_EQ(headerColumnOfSort(static_cast<SortColumn>(99)), ColumnName);
}

}  // namespace
