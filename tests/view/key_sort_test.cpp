#include "view/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Item {
    std::uint64_t key;
    std::size_t order;  // place before sorting, to see that equal keys keep it
};

std::vector<Item> randomItems(std::size_t count, std::uint64_t keyMask, std::uint32_t seed) {
    std::mt19937_64 random(seed);
    std::vector<Item> items(count);
    for (std::size_t i = 0; i < count; ++i) items[i] = {random() & keyMask, i};
    return items;
}

// The radix sort against the standard stable sort, over keys that use few low bits
// (many ties), a gap of unused bits between a high and a low field (a column's rank over
// a name's), the top bit, and every bit.
TEST(KeySort, SortsStablyLikeTheStandardStableSort) {
    const struct {
        std::size_t count;
        std::uint64_t keyMask;
    } cases[] = {
        {0, ~0ull},          {1, ~0ull},       {2, 1},
        {5000, 0x3},         {5000, 0xFFFFF},  {5000, 0x7ull << 32 | 0xFFFFF},
        {5000, 1ull << 63 | 0xF}, {20000, ~0ull}, {3000, 0},
    };
    std::uint32_t seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, mask " << std::hex << c.keyMask);
        std::vector<Item> ours = randomItems(c.count, c.keyMask, seed++);
        std::vector<Item> expected = ours;
        radixSortByKey(ours, [](const Item& item) { return item.key; });
        std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        ASSERT_EQ(ours.size(), expected.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i].key, expected[i].key) << "at " << i;
            ASSERT_EQ(ours[i].order, expected[i].order) << "at " << i;
        }
    }
}

}  // namespace
