// The close-pair search against the plain comparison of every pair, on random hashes
// with planted neighbours, the same for probes looked up among hashes, and the
// connected sets they build.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "duplicates/close_pairs.h"
#include "duplicates/picture_hash.h"

namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Pairs allPairs(const std::vector<std::uint64_t>& hashes, int maxDistance) {
    Pairs pairs;
    for (std::uint32_t i = 0; i < hashes.size(); ++i)
        for (std::uint32_t j = i + 1; j < hashes.size(); ++j)
            if (hashDistance(hashes[i], hashes[j]) <= maxDistance) pairs.emplace_back(i, j);
    return pairs;
}

std::uint64_t flipBits(std::uint64_t hash, int count, std::mt19937_64& random) {
    std::set<int> bits;
    while (static_cast<int>(bits.size()) < count) bits.insert(static_cast<int>(random() % 64));
    for (int bit : bits) hash ^= std::uint64_t{1} << bit;
    return hash;
}

// Random hashes, and for a third of them a neighbour 0 to 2 * maxDistance bits away
// (within the distance and beyond it), sometimes a chain of them, in shuffled order.
std::vector<std::uint64_t> plantedHashes(std::size_t count, int maxDistance, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> hashes;
    while (hashes.size() < count) {
        hashes.push_back(random());
        const int far = static_cast<int>(random() % static_cast<unsigned>(2 * maxDistance + 1));
        if (random() % 3 == 0) hashes.push_back(flipBits(hashes.back(), far, random));
        const int near = static_cast<int>(random() % static_cast<unsigned>(maxDistance + 1));
        if (random() % 10 == 0) hashes.push_back(flipBits(hashes.back(), near, random));
    }
    std::shuffle(hashes.begin(), hashes.end(), random);
    return hashes;
}

TEST(ClosePairs, FindsExactlyThePairsThatComparingAllPairsFinds) {
    // Distances that give two, three, four and five blocks; small sets, where blocks
    // are nearly empty, and a dense one, where most keys are shared.
    for (int maxDistance : {0, 1, 5, 6, 8, 11, 14}) {
        for (std::size_t count : {2u, 50u, 3000u}) {
            const std::vector<std::uint64_t> hashes = plantedHashes(count, maxDistance, 17 + count + maxDistance);
            const Pairs expected = allPairs(hashes, maxDistance);
            EXPECT_EQ(closePairs(hashes, maxDistance), expected) << "distance " << maxDistance << ", " << count;
            if (count == 3000) {
                EXPECT_GT(expected.size(), 500u);  // the planted pairs are there to be found
            }
        }
    }
    // Dense low bits: many hashes share every block's key.
    std::vector<std::uint64_t> dense;
    for (std::uint64_t i = 0; i < 600; ++i) dense.push_back(i * 0x0101 ^ (i % 7) << 40);
    EXPECT_EQ(closePairs(dense, 8), allPairs(dense, 8));
}

TEST(CloseProbes, FindsExactlyTheHashesThatComparingEveryProbeFinds) {
    // Probes planted near some hashes (and beyond the distance), among random ones; more
    // probes than hashes, as a picture has three turns, and fewer.
    for (int maxDistance : {0, 2, 8, 11}) {
        const std::vector<std::pair<std::size_t, std::size_t>> sizes = {{1, 3}, {60, 3}, {2500, 3}, {2500, 1}};
        for (const auto& [count, perHash] : sizes) {
            std::mt19937_64 random(31 + count + maxDistance);
            const std::vector<std::uint64_t> hashes = plantedHashes(count, maxDistance, 5 + count);
            std::vector<std::uint64_t> probes;
            while (probes.size() < hashes.size() * perHash) {
                const std::uint64_t near = hashes[random() % hashes.size()];
                const int flips = static_cast<int>(random() % static_cast<unsigned>(2 * maxDistance + 1));
                probes.push_back(random() % 4 == 0 ? random() : flipBits(near, flips, random));
            }
            Pairs expected;
            for (std::uint32_t i = 0; i < hashes.size(); ++i)
                for (std::uint32_t p = 0; p < probes.size(); ++p)
                    if (hashDistance(hashes[i], probes[p]) <= maxDistance) expected.emplace_back(i, p);
            std::set<std::pair<std::uint32_t, std::uint32_t>> found;
            forEachCloseProbe(hashes, probes, maxDistance,
                              [&](std::uint32_t i, std::uint32_t p) { found.emplace(i, p); });
            EXPECT_EQ(Pairs(found.begin(), found.end()), expected) << "distance " << maxDistance << ", " << count;
        }
    }
    forEachCloseProbe({}, {1, 2}, 8, [](std::uint32_t, std::uint32_t) { ADD_FAILURE() << "no hashes"; });
    forEachCloseProbe({1, 2}, {}, 8, [](std::uint32_t, std::uint32_t) { ADD_FAILURE() << "no probes"; });
}

TEST(ClosePairs, EqualHashesAndTooFewHashes) {
    EXPECT_TRUE(closePairs({}, 8).empty());
    EXPECT_TRUE(closePairs({42}, 8).empty());
    EXPECT_EQ(closePairs({7, 7, 7}, 0), (Pairs{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_TRUE(closePairs({0, ~std::uint64_t{0}}, 63).empty());
    EXPECT_EQ(closePairs({0, ~std::uint64_t{0}}, 64), (Pairs{{0, 1}}));
}

TEST(CloseComponents, ChainsJoinAndEachHashIsInOneSet) {
    // 0 - 1 - 2 are a chain (each step 6 bits, ends 12 apart); 3 is alone; 4 and 5 are one pair.
    const std::uint64_t a = 0x0123456789ABCDEFull;
    const std::uint64_t b = a ^ 0x3Full;
    const std::uint64_t c = b ^ (0x3Full << 20);
    const std::uint64_t lone = ~a;
    const std::uint64_t d = 0xFEDCBA9876543210ull ^ 0xF0F0ull;
    const std::vector<std::uint64_t> hashes = {a, b, c, lone, d, d ^ 1};
    EXPECT_EQ(closeComponents(hashes, 6), (std::vector<std::uint32_t>{0, 0, 0, 3, 4, 4}));
    EXPECT_EQ(closeComponents(hashes, 5), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 4}));
}

TEST(CloseComponents, AHashNearAVariantOfAnotherJoinsIt) {
    // Two variants per hash. 1 is near a variant of 0, 0 near a variant of 2 (either way
    // round joins); variants near each other (3's and 4's, 1's and 4's) join nothing; 5's
    // variant is near its own hash; the variant past the last hash's is left out.
    const std::uint64_t a = 0x0123456789ABCDEFull, b = 0x3C96A5F01E7D2B48ull, c = 0x5A5A5A5A0F0F0F0Full;
    const std::uint64_t far1 = 0xFFFFFFFF00000000ull, far2 = 0x00000000FFFFFFFFull;
    const std::vector<std::uint64_t> hashes = {a, b ^ 0x3, c ^ far1, ~a, ~b, ~c};
    const std::vector<std::uint64_t> variants = {
        b,        a ^ far2,         // 0: its first variant is near 1
        b ^ far1, b ^ far2,         // 1
        a ^ 0xF0, c ^ far2,         // 2: its first variant is near 0
        c,        ~a ^ far2,        // 3: its first variant near 4's first
        c ^ 0x1,  ~b ^ far2,        // 4
        ~c ^ 0x1, ~c ^ far1,        // 5: near itself
        ~a ^ 0x1,                   // beyond the last hash: would join 3
    };
    EXPECT_EQ(closeComponents(hashes, 8, variants), (std::vector<std::uint32_t>{0, 0, 0, 3, 4, 5}));
    EXPECT_EQ(closeComponents(hashes, 8, {}), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(CloseComponents, EqualHashesAreOneSetWithWhateverTheyAreNear) {
    // Three copies of a (at 1, 3, 5), two of b (0, 4): b is near a's second variant only,
    // which is the variant of the copy at 5; c (2) is near a itself. Everything joins,
    // with the smallest index as the root; a hash alone (6) stays alone.
    const std::uint64_t a = 0x0123456789ABCDEFull, b = 0x3C96A5F01E7D2B48ull, far = 0xFFFFFFFF00000000ull;
    const std::vector<std::uint64_t> hashes = {b, a, a ^ 0x7, a, b, a, ~a};
    std::vector<std::uint64_t> variants(2 * hashes.size());
    for (std::size_t i = 0; i < variants.size(); ++i) variants[i] = hashes[i / 2] ^ far ^ (i % 2 ? 0xF0F0ull : 0x0F0Full);
    EXPECT_EQ(closeComponents(hashes, 8), (std::vector<std::uint32_t>{0, 1, 1, 1, 0, 1, 6}));
    variants[2 * 5 + 1] = b ^ 0x3;
    EXPECT_EQ(closeComponents(hashes, 8, variants), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 6}));
}

}  // namespace
