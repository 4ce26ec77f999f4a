#include "duplicates/close_pairs.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

// Block b of the hash: bits [first, first + width).
struct Block {
    int first;
    int width;
};

std::vector<Block> blocksFor(int maxDistance) {
    // Blocks at most 2 bits apart meet halfway, so (maxDistance + 1) / 3 blocks
    // suffice; at least two keep every key within 32 bits.
    const int count = std::max(2, (maxDistance + 3) / 3);
    std::vector<Block> blocks;
    for (int b = 0, first = 0; b < count; ++b) {
        const int width = (64 - first) / (count - b);
        blocks.push_back({first, width});
        first += width;
    }
    return blocks;
}

// Sorts (key << 32 | index) entries by key, in passes of 11 bits over the key's width.
void sortByKey(std::vector<std::uint64_t>& entries, int keyWidth) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    std::vector<std::uint64_t> other(entries.size());
    std::vector<std::size_t> start(kDigits + 1);
    for (int shift = 32; shift < 32 + keyWidth; shift += kDigitBits) {
        std::fill(start.begin(), start.end(), 0);
        for (std::uint64_t e : entries) ++start[((e >> shift) & (kDigits - 1)) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (std::uint64_t e : entries) other[start[(e >> shift) & (kDigits - 1)]++] = e;
        entries.swap(other);
    }
}

std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

}  // namespace

void forEachClosePair(const std::vector<std::uint64_t>& hashes, int maxDistance,
                      const std::function<void(std::uint32_t, std::uint32_t)>& found) {
    if (hashes.size() < 2 || maxDistance < 0) return;
    const std::size_t n = hashes.size();
    std::vector<std::uint64_t> entries;
    for (const Block block : blocksFor(maxDistance)) {
        const std::uint64_t mask = (std::uint64_t{1} << block.width) - 1;
        entries.clear();
        entries.reserve(n * static_cast<std::size_t>(block.width + 1));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t key = (hashes[i] >> block.first) & mask;
            entries.push_back(key << 32 | i);
            for (int bit = 0; bit < block.width; ++bit) entries.push_back((key ^ (std::uint64_t{1} << bit)) << 32 | i);
        }
        sortByKey(entries, block.width);
        for (std::size_t a = 0; a < entries.size();) {
            std::size_t e = a + 1;
            while (e < entries.size() && entries[e] >> 32 == entries[a] >> 32) ++e;
            for (std::size_t x = a; x + 1 < e; ++x) {
                const auto i = static_cast<std::uint32_t>(entries[x]);
                for (std::size_t y = x + 1; y < e; ++y) {
                    const auto j = static_cast<std::uint32_t>(entries[y]);
                    if (std::popcount(hashes[i] ^ hashes[j]) <= maxDistance) found(std::min(i, j), std::max(i, j));
                }
            }
            a = e;
        }
    }
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> closePairs(const std::vector<std::uint64_t>& hashes,
                                                                 int maxDistance) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    forEachClosePair(hashes, maxDistance, [&](std::uint32_t i, std::uint32_t j) { pairs.emplace_back(i, j); });
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

std::vector<std::uint32_t> closeComponents(const std::vector<std::uint64_t>& hashes, int maxDistance) {
    std::vector<std::uint32_t> parent(hashes.size());
    std::iota(parent.begin(), parent.end(), 0u);
    forEachClosePair(hashes, maxDistance, [&](std::uint32_t i, std::uint32_t j) {
        const std::uint32_t a = findRoot(parent, i), b = findRoot(parent, j);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);  // the smaller index stays the root
    });
    for (std::uint32_t i = 0; i < parent.size(); ++i) parent[i] = findRoot(parent, i);
    return parent;
}
