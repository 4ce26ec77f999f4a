#pragma once
// Exif blocks as cameras write them, for test and benchmark pictures: an APP1 segment
// whose second image directory points at an embedded JPEG thumbnail.
#include <cstdint>
#include <vector>

namespace photos {

// The whole APP1 segment (marker, length, "Exif\0\0", TIFF structure) carrying thumbnail
// (none when it is empty) and the given Orientation tag value in its first directory.
std::vector<std::uint8_t> exifSegmentWith(const std::vector<std::uint8_t>& thumbnail, bool littleEndian,
                                          std::uint32_t orientation = 1);

// An APP1 segment whose Exif directory holds only DateTimeOriginal ("2023:07:14 18:05:42").
std::vector<std::uint8_t> exifDateSegment(const char* taken);

// The JPEG stream with the segment placed right after its start-of-image marker.
std::vector<std::uint8_t> withSegment(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& segment);

// The JPEG with its Exif Orientation set to the value: written into the Exif block it
// starts with when that is one of ours (its embedded thumbnail kept), else into a new
// block right after its start of image.
std::vector<std::uint8_t> withOrientation(std::vector<std::uint8_t> jpeg, int orientation);

}  // namespace photos
