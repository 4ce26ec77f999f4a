#include "duplicates/size_stage.h"

#include <array>

// A stable least-significant-digit radix sort on the complemented size: linear
// in the number of entries and free of per-size allocations, which matters for
// folders of a million files. Digits that are equal in every key are skipped.
std::vector<SizedPosition> orderBySizeDescending(const std::vector<MediaEntry>& entries, std::uint64_t minSize) {
    std::vector<SizedPosition> items;
    items.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].size >= minSize) items.push_back({entries[i].size, i});

    constexpr int kDigits = 8;
    std::vector<std::array<std::size_t, 256>> counts(kDigits);
    for (auto& c : counts) c.fill(0);
    for (const SizedPosition& item : items) {
        const std::uint64_t key = ~item.size;
        for (int d = 0; d < kDigits; ++d) ++counts[d][(key >> (8 * d)) & 0xff];
    }
    std::vector<SizedPosition> scratch;
    for (int d = 0; d < kDigits; ++d) {
        bool oneValue = false;
        for (std::size_t c : counts[d])
            if (c == items.size()) oneValue = true;
        if (oneValue || items.size() < 2) continue;
        if (scratch.empty()) scratch.resize(items.size());
        std::array<std::size_t, 256> start{};
        std::size_t sum = 0;
        for (int v = 0; v < 256; ++v) {
            start[v] = sum;
            sum += counts[d][v];
        }
        for (const SizedPosition& item : items) scratch[start[((~item.size) >> (8 * d)) & 0xff]++] = item;
        items.swap(scratch);
    }
    return items;
}
