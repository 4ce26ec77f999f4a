#pragma once
// Heap bytes held by the benchmark through new/delete, and their peak.
#include <cstddef>

namespace heap {
std::size_t currentBytes();
std::size_t peakBytes();
// Starts a new peak measurement from the bytes held now.
void resetPeak();
}  // namespace heap
