#pragma once
// What the user-interface thread does with a finished analysis: only the
// result of the newest analysis is taken.
#include <cstdint>

#include "duplicates/duplicate_state.h"

// Takes the result when generation is the current dupGeneration: clears
// dupRunning, sets dupMode, replaces dupResult and forgets the marks of the
// previous result. Returns false and changes nothing for a stale result. The
// previous result is handed back in result, for the caller to free where it likes.
// The panel then resets its groups list and selection.
bool acceptDuplicateResult(DuplicateState& state, std::uint64_t generation, DuplicateMode mode,
                           DuplicateResult&& result);
