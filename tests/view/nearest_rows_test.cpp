// The order of rows for reading details: those in sight, then outward, each row once.
#include <gtest/gtest.h>

#include <vector>

#include "view/nearest_rows.h"

namespace {

std::vector<std::size_t> walk(std::size_t rows, std::size_t first, std::size_t count) {
    NearestRows walker;
    walker.reset(rows, first, count);
    std::vector<std::size_t> order;
    while (const auto row = walker.next()) order.push_back(*row);
    EXPECT_TRUE(walker.exhausted());
    return order;
}

}  // namespace

TEST(NearestRows, InSightFirstThenOutwardEachRowOnce) {
    const struct {
        std::size_t rows, first, count;
        std::vector<std::size_t> order;
    } cases[] = {
        {8, 3, 2, {3, 4, 5, 2, 6, 1, 7, 0}},
        {6, 0, 2, {0, 1, 2, 3, 4, 5}},          // at the top: downward only
        {6, 4, 5, {4, 5, 3, 2, 1, 0}},          // the window cut at the end
        {5, 9, 3, {4, 3, 2, 1, 0}},             // a window past the rows (a stale scroll position)
        {4, 1, 0, {1, 0, 2, 3}},                // nothing in sight: outward from there
        {0, 0, 10, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(walk(c.rows, c.first, c.count), c.order) << c.rows << " " << c.first;
}
