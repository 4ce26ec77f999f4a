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

// How far each position moves when the positions in erased (ascending, each once) go:
// down by the erased positions below it. Found in a table of how many erased positions lie
// below each block of 64 positions, then a step or two, where a binary search per position
// cost tens of milliseconds over a million positions and 500 erased ones.
class ErasedBelow {
public:
    static constexpr std::size_t kErased = static_cast<std::size_t>(-1);

    // Keeps a reference to erased, which must outlive it.
    explicit ErasedBelow(const std::vector<std::uint64_t>& erased) : erased_(erased) {
        if (erased.empty()) return;
        last_ = erased.back();
        below_.resize(static_cast<std::size_t>(last_ >> kBlockBits) + 1);
        std::size_t next = 0;
        for (std::size_t block = 0; block < below_.size(); ++block) {
            const std::uint64_t start = std::uint64_t{block} << kBlockBits;
            while (next < erased.size() && erased[next] < start) ++next;
            below_[block] = next;
        }
    }

    // How many erased positions lie below position; kErased when it is erased itself.
    std::size_t at(std::uint64_t position) const {
        if (erased_.empty() || position > last_) return erased_.size();
        std::size_t shift = below_[static_cast<std::size_t>(position >> kBlockBits)];
        while (erased_[shift] < position) ++shift;  // stops at the last one at the latest
        return erased_[shift] == position ? kErased : shift;
    }

private:
    static constexpr unsigned kBlockBits = 6;
    const std::vector<std::uint64_t>& erased_;
    std::uint64_t last_ = 0;
    std::vector<std::size_t> below_;
};
