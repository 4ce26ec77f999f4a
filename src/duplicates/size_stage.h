#pragma once
// The size stage of the duplicate analysis: entries ordered by size so that
// files of one size lie next to each other.
#include <cstdint>
#include <vector>

#include "catalog/media_entry.h"

struct SizedPosition {
    std::uint64_t size;
    std::uint64_t position;
};

// Every entry of at least minSize bytes, largest size first; ascending
// position among entries of one size.
std::vector<SizedPosition> orderBySizeDescending(const std::vector<MediaEntry>& entries, std::uint64_t minSize);
