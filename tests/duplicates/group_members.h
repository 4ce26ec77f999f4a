#pragma once
// The members of a result's groups, in order: what the duplicate tests compare.
#include <cstdint>
#include <vector>

#include "duplicates/duplicate_state.h"

using Members = std::vector<std::vector<std::uint64_t>>;

inline Members membersOf(const DuplicateResult& result) {
    Members m;
    for (const DuplicateGroup& g : result.groups) m.push_back(g.members);
    return m;
}
