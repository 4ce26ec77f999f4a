#include "duplicates/close_pairs.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

using Found = std::function<void(std::uint32_t, std::uint32_t)>;

// Block b of the hash: bits [first, first + width); its key is its lowest keyWidth bits.
struct Block {
    int first;
    int keyWidth;
};

std::vector<Block> blocksFor(int maxDistance, std::size_t count) {
    // Blocks at most 2 bits apart meet halfway, so (maxDistance + 1) / 3 blocks
    // suffice; at least two.
    const int blocks = std::clamp((maxDistance + 3) / 3, 2, 64);
    // Keys of about log2(count) + 4 bits, at most the block's: about one filed entry
    // per key for few hashes (so that going through the keys costs what filing does)
    // and ten for a million. Two blocks at most 2 bits apart have their lowest bits at
    // most 2 bits apart too, so a key narrower than its block still meets halfway.
    const int keyBits = std::clamp(static_cast<int>(std::bit_width(count)) + 4, 11, 24);
    std::vector<Block> out;
    for (int b = 0, first = 0; b < blocks; ++b) {
        const int width = (64 - first) / (blocks - b);
        out.push_back({first, std::min(width, keyBits)});
        first += width;
    }
    return out;
}

std::uint32_t keyOf(std::uint64_t hash, Block block) {
    return static_cast<std::uint32_t>((hash >> block.first) & ((std::uint64_t{1} << block.keyWidth) - 1));
}

// Hashes filed under one block's keys: key k's entries are [start[k], start[k + 1]),
// each the hash's index and, beside it, its value, so that comparing the entries of a
// key reads memory in order. Entries of a key ascend by index.
struct Filed {
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> index;
    std::vector<std::uint64_t> hash;
};

// A vector of the given size whose capacity grows to that size only: growing one by
// resizing doubles its capacity, a third more memory than the search needs at its peak.
template <class T>
void resizeExactly(std::vector<T>& v, std::size_t size) {
    if (size > v.capacity()) {
        v = std::vector<T>();
        v.reserve(size);
    }
    v.resize(size);
}

// Files hashes [from, to) under their key and under it with each one bit flipped, by
// counting the entries of each key, then placing them.
void file(const std::vector<std::uint64_t>& hashes, std::size_t from, std::size_t to, Block block, Filed& out) {
    const std::size_t keys = std::size_t{1} << block.keyWidth;
    // Counted at k + 2, summed, and placed at k + 1 counting up: start[k + 1] then
    // ends key k, and start[k] begins it.
    resizeExactly(out.start, keys + 2);
    std::fill(out.start.begin(), out.start.end(), 0u);
    for (std::size_t i = from; i < to; ++i) {
        const std::uint32_t key = keyOf(hashes[i], block);
        ++out.start[key + 2];
        for (int bit = 0; bit < block.keyWidth; ++bit) ++out.start[(key ^ (1u << bit)) + 2];
    }
    std::partial_sum(out.start.begin(), out.start.end(), out.start.begin());
    resizeExactly(out.index, out.start[keys + 1]);
    for (std::size_t i = from; i < to; ++i) {
        const std::uint32_t key = keyOf(hashes[i], block);
        const auto index = static_cast<std::uint32_t>(i);
        out.index[out.start[key + 1]++] = index;
        for (int bit = 0; bit < block.keyWidth; ++bit) out.index[out.start[(key ^ (1u << bit)) + 1]++] = index;
    }
    // The values in one pass of independent reads, which the processor overlaps.
    resizeExactly(out.hash, out.index.size());
    for (std::size_t x = 0; x < out.index.size(); ++x) out.hash[x] = hashes[out.index[x]];
}

// Whether two hashes are at most maxDistance bits apart, the bits counted by
// arithmetic: the x86-64 baseline the program is built for has no instruction for it,
// and the library's routine made the comparisons, most of the search, take two thirds
// longer.
bool within(std::uint64_t a, std::uint64_t b, int maxDistance) {
    std::uint64_t x = a ^ b;
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56) <= maxDistance;
}

// The hashes' close pairs (when pairFound is given) and each hash close to a probe
// (when probeFound is). Per block the hashes are filed once; the probes are filed a
// quarter of the hashes' number at a time under the same keys and met with them key by
// key, so that they take a quarter of the hashes' memory however many they are (a
// million pictures' three turns: 70 MB beside 290 MB), and no more time.
void search(const std::vector<std::uint64_t>& hashes, const std::vector<std::uint64_t>& probes, int maxDistance,
            const Found* pairFound, const Found* probeFound) {
    const std::size_t n = hashes.size();
    if (n == 0 || maxDistance < 0) return;
    if (n < 2) pairFound = nullptr;
    if (probes.empty()) probeFound = nullptr;
    if (!pairFound && !probeFound) return;
    const std::size_t chunk = std::max<std::size_t>(1, n / 4);
    Filed filed, probed;
    for (const Block block : blocksFor(maxDistance, n)) {
        const std::size_t keys = std::size_t{1} << block.keyWidth;
        file(hashes, 0, n, block, filed);
        if (pairFound)
            for (std::size_t k = 0; k < keys; ++k) {
                const std::uint32_t end = filed.start[k + 1];
                for (std::uint32_t x = filed.start[k]; x < end; ++x)
                    for (std::uint32_t y = x + 1; y < end; ++y)
                        if (within(filed.hash[x], filed.hash[y], maxDistance))
                            (*pairFound)(filed.index[x], filed.index[y]);
            }
        if (!probeFound) continue;
        for (std::size_t from = 0; from < probes.size(); from += chunk) {
            file(probes, from, std::min(probes.size(), from + chunk), block, probed);
            for (std::size_t k = 0; k < keys; ++k) {
                const std::uint32_t begin = filed.start[k], end = filed.start[k + 1];
                for (std::uint32_t y = probed.start[k]; y < probed.start[k + 1]; ++y) {
                    const std::uint64_t probe = probed.hash[y];
                    for (std::uint32_t x = begin; x < end; ++x)
                        if (within(filed.hash[x], probe, maxDistance)) (*probeFound)(filed.index[x], probed.index[y]);
                }
            }
        }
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

void forEachClosePair(const std::vector<std::uint64_t>& hashes, int maxDistance, const Found& found) {
    search(hashes, {}, maxDistance, &found, nullptr);
}

void forEachCloseProbe(const std::vector<std::uint64_t>& hashes, const std::vector<std::uint64_t>& probes,
                       int maxDistance, const Found& found) {
    search(hashes, probes, maxDistance, nullptr, &found);
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> closePairs(const std::vector<std::uint64_t>& hashes,
                                                                 int maxDistance) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    forEachClosePair(hashes, maxDistance, [&](std::uint32_t i, std::uint32_t j) { pairs.emplace_back(i, j); });
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

std::vector<std::uint32_t> closeComponents(const std::vector<std::uint64_t>& hashes, int maxDistance,
                                           const std::vector<std::uint64_t>& variants) {
    const std::size_t n = hashes.size();
    std::vector<std::uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto unite = [&](std::uint32_t i, std::uint32_t j) {
        const std::uint32_t a = findRoot(parent, i), b = findRoot(parent, j);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);  // the smaller index stays the root
    };
    // Equal hashes are one set before the search, which then sees each value once: 20,000
    // copies of one picture (or 20,000 flat frames, which all hash alike) would otherwise
    // share their keys and make the search compare every pair of them.
    std::vector<std::uint32_t> byValue(n);
    std::iota(byValue.begin(), byValue.end(), 0u);
    std::sort(byValue.begin(), byValue.end(), [&](std::uint32_t a, std::uint32_t b) {
        return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : a < b;
    });
    std::vector<std::uint64_t> distinct;
    std::vector<std::uint32_t> first;  // of each distinct value, its smallest index
    for (const std::uint32_t i : byValue) {
        if (distinct.empty() || distinct.back() != hashes[i]) {
            distinct.push_back(hashes[i]);
            first.push_back(i);
        } else {
            unite(first.back(), i);
        }
    }
    const std::size_t perHash = n == 0 ? 0 : variants.size() / n;
    const Found pair = [&](std::uint32_t u, std::uint32_t w) { unite(first[u], first[w]); };
    // A variant stands for its hash (one close to its own hash, a picture that looks the
    // same turned, unites nothing); any past the last hash's are left out.
    const Found probe = [&](std::uint32_t u, std::uint32_t v) {
        if (v / perHash < n) unite(first[u], static_cast<std::uint32_t>(v / perHash));
    };
    static const std::vector<std::uint64_t> none;
    search(distinct, perHash > 0 ? variants : none, maxDistance, &pair, &probe);
    for (std::uint32_t i = 0; i < parent.size(); ++i) parent[i] = findRoot(parent, i);
    return parent;
}
