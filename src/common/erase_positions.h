#pragma once
// Erasing the elements at some positions of a vector in one pass: what lies between two
// erased positions moves down once, however many positions go.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Keeps the elements at positions not in erased (ascending, each once; positions past the
// end name nothing), in order. Those before the first erased position stay where they are.
template <class Vector>
void eraseAtPositions(Vector& items, const std::vector<std::uint64_t>& erased) {
    if (erased.empty()) return;
    std::size_t out = static_cast<std::size_t>(erased.front());
    std::size_t next = 0;
    for (std::size_t i = out; i < items.size(); ++i) {
        if (next < erased.size() && erased[next] == i) {
            ++next;
            continue;
        }
        items[out++] = std::move(items[i]);
    }
    items.resize(out);
}
