#include "duplicates/duplicate_acceptance.h"

#include <utility>

#include "duplicates/keep_marks.h"

bool acceptDuplicateResult(DuplicateState& state, std::uint64_t generation, DuplicateMode mode,
                           DuplicateResult&& result) {
    if (generation != state.dupGeneration) return false;
    state.dupRunning = false;
    state.dupMode = mode;
    std::swap(state.dupResult, result);
    // Marks are stored by group index and mean nothing for another result.
    clearAllMarks(state);
    return true;
}
