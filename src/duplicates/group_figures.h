#pragma once
// A duplicate group's two figures, computed one way wherever a result is made or shown.
#include <algorithm>
#include <cstdint>
#include <vector>

struct GroupFigures {
    std::uint64_t fileSize = 0;     // the largest member's size (every member's, for equal files)
    std::uint64_t reclaimable = 0;  // what goes when every member but one of the largest goes
};

// From the members' sizes, sizeOf(position) each.
template <class SizeOf>
GroupFigures figuresOfMembers(const std::vector<std::uint64_t>& members, SizeOf&& sizeOf) {
    std::uint64_t sum = 0;
    std::uint64_t largest = 0;
    for (const std::uint64_t m : members) {
        const std::uint64_t size = sizeOf(m);
        sum += size;
        largest = std::max(largest, size);
    }
    return GroupFigures{largest, sum - largest};
}
