// Grouping a million pictures by their perceptual hashes in their four turns: the
// close-pair search with the turns looked up against comparing every pair in every
// turn (timed on 20,000 pictures and scaled by the square of the count).
// BENCH similar-match-1m, and whether every planted pair was found. And the same search
// where a fifth of the pictures are one picture: BENCH similar-equal-hashes.
#include <cstdio>
#include <random>
#include <vector>

#include "duplicates/close_pairs.h"
#include "duplicates/picture_hash.h"
#include "similar/bench_similar.h"
#include "support/bench.h"

namespace {

struct Planted {
    std::vector<std::uint64_t> hashes;  // each picture's as it is
    std::vector<std::uint64_t> turns;   // and of its three turns, three a picture
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;  // (original, copy)
};

// count pictures of random hashes, of which every tenth has a copy planted at a
// random place: its hash as it is 1 to maxDistance bits from the original's in a
// random turn (as it is for a quarter of them).
Planted plant(std::size_t count, int maxDistance, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Planted p;
    p.hashes.resize(count);
    p.turns.resize(3 * count);
    for (std::uint64_t& h : p.hashes) h = random();
    for (std::uint64_t& h : p.turns) h = random();
    for (std::size_t i = 0; i + 1 < count; i += 10) {
        const auto copy = static_cast<std::uint32_t>(i + 1 + random() % 9);
        const auto turn = static_cast<std::size_t>(random() % 4);
        const std::uint64_t from = turn == 0 ? p.hashes[i] : p.turns[3 * i + turn - 1];
        std::uint64_t h = from;
        const int flips = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(maxDistance));
        for (int f = 0; f < flips;) {
            const std::uint64_t bit = std::uint64_t{1} << (random() % 64);
            if ((h ^ from) & bit) continue;
            h ^= bit;
            ++f;
        }
        p.hashes[copy] = h;
        p.pairs.emplace_back(static_cast<std::uint32_t>(i), copy);
    }
    return p;
}

// Whether pictures i and j are similar: one's hash as it is near the other's in any turn.
bool similar(const Planted& p, std::size_t i, std::size_t j) {
    if (hashDistance(p.hashes[i], p.hashes[j]) <= kSimilarMaxDistance) return true;
    for (std::size_t k = 0; k < 3; ++k)
        if (hashDistance(p.hashes[i], p.turns[3 * j + k]) <= kSimilarMaxDistance ||
            hashDistance(p.hashes[j], p.turns[3 * i + k]) <= kSimilarMaxDistance)
            return true;
    return false;
}

}  // namespace

void benchSimilarMatch() {
    constexpr std::size_t kCount = 1000000, kSample = 20000;
    const Planted planted = plant(kCount, kSimilarMaxDistance, 20);
    std::vector<std::uint32_t> component;
    const double ours =
        bench::medianMs(3, [&] { component = closeComponents(planted.hashes, kSimilarMaxDistance, planted.turns); });
    std::size_t found = 0;
    for (const auto& [a, b] : planted.pairs) found += component[a] == component[b];

    std::size_t close = 0;
    const double sampleMs = bench::medianMs(3, [&] {
        close = 0;
        for (std::size_t i = 0; i < kSample; ++i)
            for (std::size_t j = i + 1; j < kSample; ++j) close += similar(planted, i, j);
    });
    const double scale = static_cast<double>(kCount) / kSample;
    std::printf("similar-match: %zu of %zu planted pairs found; all pairs of %zu pictures in every turn %.0f ms "
                "(%zu close), x %.0f\n",
                found, planted.pairs.size(), kSample, sampleMs, close, scale * scale);
    bench::printBench("similar-match-1m", ours, sampleMs * scale * scale, "ms");
}

// 100,000 hashes of which 20,000 are one value (copies of one picture, or flat frames),
// against 100,000 distinct ones: equal hashes must not make the search quadratic.
void benchSimilarEqualHashes() {
    constexpr std::size_t kCount = 100000, kEqual = 20000;
    std::mt19937_64 random(31);
    std::vector<std::uint64_t> distinct(kCount), turnsOfDistinct(3 * kCount);
    for (std::uint64_t& h : distinct) h = random();
    for (std::uint64_t& h : turnsOfDistinct) h = random();
    std::vector<std::uint64_t> equal = distinct, turnsOfEqual = turnsOfDistinct;
    const std::uint64_t one = random();
    for (std::size_t i = 0; i < kCount; i += kCount / kEqual) {
        equal[i] = one;
        for (std::size_t k = 0; k < 3; ++k) turnsOfEqual[3 * i + k] = one ^ (std::uint64_t{0xFF} << (8 * (k + 1)));
    }
    std::vector<std::uint32_t> component;
    const double baseline =
        bench::medianMs(5, [&] { component = closeComponents(distinct, kSimilarMaxDistance, turnsOfDistinct); });
    const double ours =
        bench::medianMs(5, [&] { component = closeComponents(equal, kSimilarMaxDistance, turnsOfEqual); });
    std::size_t joined = 0;
    for (std::size_t i = 0; i < kCount; i += kCount / kEqual) joined += component[i] == component[0];
    std::printf("similar-equal-hashes: %zu of %zu equal hashes in one set\n", joined, kEqual);
    bench::printBench("similar-equal-hashes", ours, baseline, "ms");
}
