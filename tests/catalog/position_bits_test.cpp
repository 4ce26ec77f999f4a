/*
 * Exercises a set of positions below a size fixed at construction. One test picks positions around
 * multiples of 64 by hand, the other fills the set at random and holds it against a std::set. Both
 * read the contents back through walk, which repeats nextFrom until it returns nothing.
 */
#include "catalog/position_bits.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

// Every position from the set's walk, in order.
std::vector<std::size_t> walk(const PositionBits& set) {
    std::vector<std::size_t> out;
    // nextFrom may return its own argument, so without the + 1 the walk would stay on the first
    // position forever.
    for (auto p = set.nextFrom(0); p; p = set.nextFrom(*p + 1)) out.push_back(*p);
    return out;
}

}  // namespace

TEST(PositionBits, WalksTheWordsEdgesAndIgnoresWhatLiesOutside) {
    PositionBits set(130);
    // Nine adds leave six positions: 64 comes twice, and 130 and 5000 are outside 0 to 129.
    for (std::size_t p : {129u, 0u, 63u, 64u, 127u, 128u, 64u, 130u, 5000u}) set.add(p);
    EXPECT_EQ(walk(set), (std::vector<std::size_t>{0, 63, 64, 127, 128, 129}));
    EXPECT_EQ(set.count(), 6u);
    EXPECT_TRUE(set.contains(127));
    EXPECT_FALSE(set.contains(126));
    EXPECT_FALSE(set.contains(130));
    EXPECT_EQ(set.nextFrom(65), 127u);
    EXPECT_EQ(set.nextFrom(130), std::nullopt);
    EXPECT_EQ(PositionBits().nextFrom(0), std::nullopt);
    EXPECT_EQ(PositionBits(64).nextFrom(0), std::nullopt);
}

TEST(PositionBits, AgreesWithAnOrderedSet) {
    std::mt19937 random(7);
    for (std::size_t size : {1u, 64u, 65u, 1000u, 70000u}) {
        PositionBits set(size);
        std::set<std::size_t> plain;
        std::uniform_int_distribution<std::size_t> pick(0, size - 1);
        for (std::size_t i = 0; i < size / 3 + 1; ++i) {
            const std::size_t p = pick(random);
            set.add(p);
            plain.insert(p);
        }
        EXPECT_EQ(walk(set), std::vector<std::size_t>(plain.begin(), plain.end())) << size;
        EXPECT_EQ(set.count(), plain.size());
        for (int i = 0; i < 200; ++i) {
            const std::size_t from = pick(random);
            const auto expected = plain.lower_bound(from);
            // lower_bound also accepts an element equal to from, which matches nextFrom.
            EXPECT_EQ(set.nextFrom(from), expected == plain.end() ? std::nullopt : std::optional(*expected));
        }
    }
}
