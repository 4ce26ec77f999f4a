#pragma once
// A set of entry positions as one bit each, visited in ascending order: what a piece of
// work still needs read, at a million entries 125 KB where a list of the positions would
// take 2.8 MB (whose fresh pages alone cost milliseconds to touch).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class PositionBits {
public:
    PositionBits() = default;
    // An empty set of positions below size.
    explicit PositionBits(std::size_t size);

    std::size_t size() const { return size_; }  // positions it can hold
    std::size_t count() const { return count_; }  // positions in it
    bool contains(std::size_t position) const;
    // Adds position (below size; others are ignored); a second add changes nothing.
    void add(std::size_t position);

    // The first position in the set at or after from, if any.
    std::optional<std::size_t> nextFrom(std::size_t from) const;

private:
    std::vector<std::uint64_t> words_;
    std::size_t size_ = 0;
    std::size_t count_ = 0;
};
