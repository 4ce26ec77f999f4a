#pragma once
// What the headers of a JPEG file say before its image data: the frame's size and
// coding, and where the thumbnail that cameras embed in the Exif block lies. Reads
// only the bytes given; every length and offset is checked against them.
#include <cstddef>
#include <cstdint>
#include <optional>

struct ByteRange {
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct JpegLayout {
    bool frameFound = false;     // a frame header came before the first scan
    int frameMarker = 0;         // 0xC0..0xCF: baseline, progressive, ...
    int precision = 0;           // bits per sample
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 0;
    bool scanReached = false;    // the walk got as far as the first scan
    std::optional<ByteRange> exifThumbnail;  // a JPEG stream inside data
    int orientation = 1;         // the Exif Orientation (exif_orientation.h); 1 without one
};

// Walks the marker segments from the start of image to the first scan. Stops early,
// with what it found so far, at the end of data or at anything malformed.
JpegLayout readJpegLayout(const std::uint8_t* data, std::size_t size);

// The embedded JPEG thumbnail of an Exif block (the APP1 payload after "Exif\0\0", a
// TIFF structure): the second image file directory's JPEG offset and length. Offsets
// are relative to tiff; none when anything is out of bounds or inconsistent.
std::optional<ByteRange> findExifThumbnail(const std::uint8_t* tiff, std::size_t size);
