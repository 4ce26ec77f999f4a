#pragma once
// The texts of the duplicate results panel: the status bar at the start of an
// analysis, the message at its end and the cells of the groups list.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_state.h"

// "Analyzing duplicates (Exact hash) ..."
std::wstring duplicateStartStatusText(DuplicateMode mode);

// "Duplicate analysis (Exact hash): groups 3, files 7, reclaimable 1.5 MB", and a
// second paragraph naming the files left out when the analysis skipped any (for
// similar pictures: the pictures that could not be decoded).
std::wstring duplicateFinishedText(DuplicateMode mode, const DuplicateResult& result);

// The four cells of a groups list row: "#<row + 1>", the member count, the file
// size and the reclaimable bytes.
std::array<std::wstring, 4> groupRowTexts(std::size_t row, const DuplicateGroup& group,
                                          const std::vector<MediaEntry>& entries);
