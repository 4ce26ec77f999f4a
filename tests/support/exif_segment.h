#pragma once
// Exif blocks as cameras write them, for test and benchmark pictures: an APP1 segment
// whose second image directory points at an embedded JPEG thumbnail.
#include <cstdint>
#include <vector>

namespace photos {

// The whole APP1 segment (marker, length, "Exif\0\0", TIFF structure) carrying thumbnail.
std::vector<std::uint8_t> exifSegmentWith(const std::vector<std::uint8_t>& thumbnail, bool littleEndian);

// The JPEG stream with the segment placed right after its start-of-image marker.
std::vector<std::uint8_t> withSegment(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& segment);

}  // namespace photos
