#include "view/find_row.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "view/view_keys.h"
#include "view_test_support.h"

namespace {

// Rows in an order of their own (not the entries'), as a sorted view gives them.
struct Fixture {
    std::vector<MediaEntry> entries;
    ViewIndex rows;
    ViewKeyCache keys;

    explicit Fixture(const std::vector<std::wstring>& rowNames) {
        // Entries stored in reverse of the rows, so that rows and positions differ.
        for (auto it = rowNames.rbegin(); it != rowNames.rend(); ++it) entries.push_back(makeEntry(*it));
        for (std::size_t r = 0; r < rowNames.size(); ++r) rows.push_back(rowNames.size() - 1 - r);
        ensureViewKeys(keys, entries);
    }
};

TEST(FindRowByName, FindsTheNextRowStartingWithTheTypedText) {
    const Fixture f({L"Alpha.jpg", L"photo 1.jpg", L"Pear.png", L"PHOTO 2.JPG", L"zebra.mp4", L"\u00C4rger.jpg",
                     L"\u4E2D\u6587.png", L"ph.jpg"});
    struct Case {
        const wchar_t* text;
        std::size_t start;
        bool wrap;
        bool whole;
        std::optional<std::size_t> row;
    };
    const Case cases[] = {
        {L"ph", 0, true, false, 1},
        {L"PH", 2, true, false, 3},                       // case-insensitive, from the start row on
        {L"ph", 4, true, false, 7},
        {L"photo", 4, true, false, 1},                    // wraps at the end
        {L"photo", 4, false, false, std::nullopt},        // unless told not to
        {L"ph", 8, true, false, 1},                       // a start beyond the rows begins at the top
        {L"p", 1, true, false, 1},                        // the start row itself counts
        {L"ph.jpg", 0, true, true, 7},                    // the whole name
        {L"ph", 0, true, true, std::nullopt},
        {L"\u00C4r", 0, true, false, 5},                  // non-ASCII letters as they are
        {L"\u00E4r", 0, true, false, std::nullopt},       // and not folded
        {L"\u4E2D", 0, true, false, 6},                   // a name kept in whole units
        {L"q", 0, true, false, std::nullopt},
        {L"", 0, true, false, std::nullopt},
        {L"alpha.jpg and more", 0, true, false, std::nullopt},
        {L"pp", 1, true, false, 2},                       // one letter again: the next p after the row
        {L"PPP", 7, true, false, 1},                      // and round again
        {L"zz", 4, true, false, 4},                       // the only z row stays
    };
    for (const Case& c : cases) {
        const FindRowRequest request{c.text, c.start, c.wrap, c.whole};
        EXPECT_EQ(findRowByName(f.keys, f.rows, request), c.row) << "keys: " << testing::PrintToString(c.text);
        EXPECT_EQ(findRowByName(f.entries, f.rows, request), c.row) << "entries: " << testing::PrintToString(c.text);
    }
}

TEST(FindRowByName, AnEmptyViewFindsNothing) {
    const Fixture f({});
    EXPECT_EQ(findRowByName(f.keys, f.rows, {L"a", 0, true, false}), std::nullopt);
    EXPECT_EQ(findRowByName(f.entries, f.rows, {L"a", 0, true, false}), std::nullopt);
}

}  // namespace
