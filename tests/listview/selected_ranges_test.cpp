// The record of the selected rows against a plain set of rows, through every kind of
// change the list reports.
#include "listview/selected_ranges.h"

#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::uint64_t> rowsOf(const std::set<std::uint64_t>& model) { return {model.begin(), model.end()}; }

void expectSame(const SelectedRanges& ranges, const std::set<std::uint64_t>& model, int step) {
    ASSERT_EQ(ranges.rows(), rowsOf(model)) << "step " << step;
    ASSERT_EQ(ranges.count(), model.size()) << "step " << step;
    if (!model.empty()) {
        EXPECT_EQ(ranges.first(), *model.begin()) << "step " << step;
        EXPECT_EQ(ranges.last(), *model.rbegin()) << "step " << step;
    }
}

// Ranges selected and deselected over, inside, beside and across others.
TEST(SelectedRanges, FollowsSelectionsAndDeselectionsOfRanges) {
    struct Change {
        std::uint64_t first, last;
        bool selected;
    };
    const Change changes[] = {
        {10, 20, true},   // a range
        {21, 21, true},   // touching it: one range
        {5, 9, true},     // touching from below
        {30, 40, true},   // apart
        {15, 35, false},  // across the gap: cuts both
        {0, 100, true},   // over all of them
        {50, 50, false},  // a hole
        {49, 51, false},  // wider than the hole
        {49, 51, true},   // filled again
        {0, 0, false},    // the very first row
        {100, 100, false},
        {3, 2, true},     // an empty range changes nothing
    };
    SelectedRanges ranges;
    std::set<std::uint64_t> model;
    int step = 0;
    for (const Change& c : changes) {
        ranges.set(c.first, c.last, c.selected);
        for (std::uint64_t row = c.first; row <= c.last; ++row) c.selected ? (void)model.insert(row) : (void)model.erase(row);
        expectSame(ranges, model, ++step);
    }
    EXPECT_TRUE(ranges.contains(1));
    EXPECT_FALSE(ranges.contains(0));
    EXPECT_FALSE(ranges.contains(100));
}

TEST(SelectedRanges, AllNoneTrimAndAssign) {
    SelectedRanges ranges;
    EXPECT_TRUE(ranges.empty());
    EXPECT_TRUE(ranges.rows().empty());
    ranges.setAll(6, true);
    expectSame(ranges, {0, 1, 2, 3, 4, 5}, 1);
    ranges.set(2, 2, false);
    ranges.trim(4);  // the list now has four rows
    expectSame(ranges, {0, 1, 3}, 2);
    ranges.trim(10);  // more rows select nothing
    expectSame(ranges, {0, 1, 3}, 3);
    ranges.trim(0);
    expectSame(ranges, {}, 4);
    ranges.assign({1, 2, 3, 7, 9, 10});
    expectSame(ranges, {1, 2, 3, 7, 9, 10}, 5);
    ranges.set(4, 6, true);  // joins the ranges either side
    expectSame(ranges, {1, 2, 3, 4, 5, 6, 7, 9, 10}, 6);
    ranges.setAll(0, true);  // an empty list has nothing to select
    expectSame(ranges, {}, 7);
    ranges.setAll(3, false);
    expectSame(ranges, {}, 8);
}

// Random changes on a small list, so that ranges meet, split and merge often.
TEST(SelectedRanges, RandomChangesMatchASetOfRows) {
    std::mt19937 random(7);
    SelectedRanges ranges;
    std::set<std::uint64_t> model;
    std::uint64_t rowCount = 64;
    for (int step = 0; step < 4000; ++step) {
        const int kind = static_cast<int>(random() % 10);
        if (kind < 7) {
            const std::uint64_t a = random() % rowCount, b = random() % rowCount;
            const std::uint64_t first = std::min(a, b), last = kind < 4 ? first : std::max(a, b);
            const bool selected = random() % 2 == 0;
            ranges.set(first, last, selected);
            for (std::uint64_t row = first; row <= last; ++row) selected ? (void)model.insert(row) : (void)model.erase(row);
        } else if (kind == 7) {
            rowCount = 1 + random() % 80;
            ranges.trim(rowCount);
            model.erase(model.lower_bound(rowCount), model.end());
        } else if (kind == 8) {
            const bool selected = random() % 4 == 0;
            ranges.setAll(rowCount, selected);
            model.clear();
            for (std::uint64_t row = 0; selected && row < rowCount; ++row) model.insert(row);
        } else {
            ranges.assign(rowsOf(model));
        }
        expectSame(ranges, model, step);
        const std::uint64_t probe = random() % 90;
        ASSERT_EQ(ranges.contains(probe), model.count(probe) > 0) << "step " << step;
    }
}

}  // namespace
