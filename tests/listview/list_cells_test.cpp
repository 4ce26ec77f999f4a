#include "listview/list_cells.h"

#include <gtest/gtest.h>

namespace {

MediaEntry sampleEntry() {
    MediaEntry entry;
    entry.path = L"C:\\Media\\Holiday.JPG";
    entry.size = 1126;
    entry.kind = MediaKind::Image;
    return entry;
}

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
        {5, L"KEEP", L"Holiday.JPG"},  // unknown sub-items show the name
        {-1, L"KEEP", L"Holiday.JPG"},
    };
    for (const Case& c : cases) EXPECT_EQ(cellText(entry, c.column, c.action), c.text) << c.column;

    MediaEntry song = sampleEntry();
    song.path = L"C:\\Media\\noextension";
    song.kind = MediaKind::Audio;
    song.size = 0;
    EXPECT_EQ(cellText(song, 1, nullptr), L"Audio");
    EXPECT_EQ(cellText(song, 2, nullptr), L"");
    EXPECT_EQ(cellText(song, 3, nullptr), L"0 B");
}

TEST(SortColumnForHeader, SizeTypeExtensionElseName) {
    EXPECT_EQ(sortColumnForHeader(0), SortColumn::Name);
    EXPECT_EQ(sortColumnForHeader(1), SortColumn::Type);
    EXPECT_EQ(sortColumnForHeader(2), SortColumn::Extension);
    EXPECT_EQ(sortColumnForHeader(3), SortColumn::Size);
    EXPECT_EQ(sortColumnForHeader(4), SortColumn::Name);  // the Action column does not sort by itself
    EXPECT_EQ(sortColumnForHeader(-1), SortColumn::Name);
}

}  // namespace
