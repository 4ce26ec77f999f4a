#pragma once
// A stable sort of items by an unsigned integer key: a least-significant-digit radix sort
// over only the key bits in use. A view of a million rows sorts in a few passes over its
// items, where a comparison sort makes twenty.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/background_priority.h"

// Sorts items ascending by keyOf(item) (a std::uint64_t); items of equal keys keep their
// order. Every digit whose value is the same in all items is skipped.
template <class Item, class KeyOf>
void radixSortByKey(std::vector<Item>& items, KeyOf keyOf) {
    const std::size_t n = items.size();
    if (n < 2) return;
    std::uint64_t used = 0;
    for (const Item& item : items) used |= keyOf(item);
    const int bits = std::bit_width(used);
    if (bits == 0) return;
    // Digits of at most 11 bits, spread evenly: 2,048 counters stay in the first cache.
    const int passes = (bits + 10) / 11;
    const int digitBits = (bits + passes - 1) / passes;
    const std::size_t radix = std::size_t{1} << digitBits;
    const std::uint64_t mask = radix - 1;

    std::vector<std::size_t> counts(static_cast<std::size_t>(passes) * radix, 0);
    for (const Item& item : items) {
        const std::uint64_t key = keyOf(item);
        for (int p = 0; p < passes; ++p) ++counts[static_cast<std::size_t>(p) * radix + ((key >> (p * digitBits)) & mask)];
    }
    std::vector<Item> buffer(n);
    Item* from = items.data();
    Item* to = buffer.data();
    std::vector<std::size_t> next(radix);
    for (int p = 0; p < passes; ++p) {
        giveWayToUserInterface();  // between passes of a few milliseconds each
        const std::size_t* count = counts.data() + static_cast<std::size_t>(p) * radix;
        if (std::find(count, count + radix, n) != count + radix) continue;  // one value in every item
        std::size_t sum = 0;
        for (std::size_t d = 0; d < radix; ++d) {
            next[d] = sum;
            sum += count[d];
        }
        const int shift = p * digitBits;
        for (std::size_t i = 0; i < n; ++i) to[next[(keyOf(from[i]) >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data()) std::copy(from, from + n, items.data());
}
