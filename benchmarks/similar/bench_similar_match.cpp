// Grouping a million perceptual hashes: the close-pair search against comparing
// every pair (timed on 20,000 hashes and scaled by the square of the count).
// BENCH similar-match-1m, and whether every planted pair was found.
#include <cstdio>
#include <random>
#include <vector>

#include "duplicates/close_pairs.h"
#include "duplicates/picture_hash.h"
#include "similar/bench_similar.h"
#include "support/bench.h"

namespace {

struct Planted {
    std::vector<std::uint64_t> hashes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;  // (original, copy)
};

// count random hashes, of which every tenth has a copy at 1 to maxDistance bits
// planted at a random place.
Planted plant(std::size_t count, int maxDistance, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Planted p;
    p.hashes.resize(count);
    for (std::uint64_t& h : p.hashes) h = random();
    for (std::size_t i = 0; i + 1 < count; i += 10) {
        const auto copy = static_cast<std::uint32_t>(i + 1 + random() % 9);
        std::uint64_t h = p.hashes[i];
        const int flips = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(maxDistance));
        for (int f = 0; f < flips;) {
            const std::uint64_t bit = std::uint64_t{1} << (random() % 64);
            if ((h ^ p.hashes[i]) & bit) continue;
            h ^= bit;
            ++f;
        }
        p.hashes[copy] = h;
        p.pairs.emplace_back(static_cast<std::uint32_t>(i), copy);
    }
    return p;
}

}  // namespace

void benchSimilarMatch() {
    constexpr std::size_t kCount = 1000000, kSample = 20000;
    const Planted planted = plant(kCount, kSimilarMaxDistance, 20);
    std::vector<std::uint32_t> component;
    const double ours = bench::medianMs(3, [&] { component = closeComponents(planted.hashes, kSimilarMaxDistance); });
    std::size_t found = 0;
    for (const auto& [a, b] : planted.pairs) found += component[a] == component[b];

    const std::vector<std::uint64_t> sample(planted.hashes.begin(), planted.hashes.begin() + kSample);
    std::size_t close = 0;
    const double sampleMs = bench::medianMs(3, [&] {
        close = 0;
        for (std::size_t i = 0; i < sample.size(); ++i)
            for (std::size_t j = i + 1; j < sample.size(); ++j)
                close += hashDistance(sample[i], sample[j]) <= kSimilarMaxDistance;
    });
    const double scale = static_cast<double>(kCount) / kSample;
    std::printf("similar-match: %zu of %zu planted pairs found; all pairs on %zu hashes %.0f ms (%zu close), x %.0f\n",
                found, planted.pairs.size(), kSample, sampleMs, close, scale * scale);
    bench::printBench("similar-match-1m", ours, sampleMs * scale * scale, "ms");
}
