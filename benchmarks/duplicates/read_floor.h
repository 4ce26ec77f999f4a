#pragma once
// The physical floor of an exact-hash analysis: plain reads of exactly the bytes
// the analysis read, with nothing compared or hashed.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalog/media_entry.h"

struct FloorRead {
    std::wstring path;
    std::uint64_t bytes = 0;  // as many bytes as the analysis read from the file, read from its start
};

// The reads an analysis made: AnalysisStats::fileReads turned into paths, longest first.
std::vector<FloorRead> floorReads(const std::vector<MediaEntry>& entries,
                                  const std::vector<std::pair<std::uint64_t, std::uint64_t>>& fileReads);

// Opens each file, reads its bytes in 64 KiB blocks into one buffer per thread
// and closes it; files are shared out between the threads as they come free.
// Returns the bytes read.
std::uint64_t readFloor(const std::vector<FloorRead>& reads, unsigned threads);
