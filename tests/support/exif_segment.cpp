/*
 * Builds Exif blocks byte by byte and splices them into JPEG streams. Both segment builders write
 * a TIFF structure front to back, with offsets worked out beforehand and counted from its first
 * byte, and hand it to app1Segment for wrapping. withOrientation overwrites the value in place
 * when it recognises the block's layout, and otherwise inserts a new segment through withSegment.
 */
#include "support/exif_segment.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace photos {

namespace {

// The APP1 segment around a TIFF structure: marker, length, "Exif\0\0".
std::vector<std::uint8_t> app1Segment(const std::vector<std::uint8_t>& tiff) {
    const std::uint8_t header[] = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    std::vector<std::uint8_t> segment(sizeof(header) + tiff.size());
    std::copy(std::begin(header), std::end(header), segment.begin());
    std::copy(tiff.begin(), tiff.end(), segment.begin() + sizeof(header));
    // The length counts its own two bytes but not the marker, and is big-endian whatever order the
    // TIFF uses. A 26-byte TIFF gives a 36-byte segment and a length of 34, stored as 00 22.
    const std::size_t length = segment.size() - 2;
    segment[2] = static_cast<std::uint8_t>(length >> 8);
    segment[3] = static_cast<std::uint8_t>(length);
    return segment;
}

}  // namespace

std::vector<std::uint8_t> exifSegmentWith(const std::vector<std::uint8_t>& thumbnail, bool little, std::uint32_t orientation) {
    std::vector<std::uint8_t> t;
    auto u16 = [&](std::uint32_t v) {
        const auto low = static_cast<std::uint8_t>(v), high = static_cast<std::uint8_t>(v >> 8);
        t.push_back(little ? low : high);
        t.push_back(little ? high : low);
    };
    auto u32 = [&](std::uint32_t v) {
        if (little) u16(v & 0xFFFF), u16(v >> 16);
        else u16(v >> 16), u16(v & 0xFFFF);
    };
    // Writes one 12-byte directory entry with a count of 1. A 16-bit value (type 3) fills the
    // first two of the four value bytes, so big-endian orientation 6 must be 00 06 00 00, which
    // u32 would not give.
    auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
        u16(tag), u16(type), u32(1);
        if (type == 3) u16(value), u16(0);
        else u32(value);
    };
    t.push_back(little ? 'I' : 'M');
    t.push_back(little ? 'I' : 'M');
    u16(42);
    u32(8);
    // IFD0 at 8: one entry (orientation), then the offset of IFD1.
    u16(1);
    entry(0x0112, 3, orientation);
    // Header, entry count, one entry and next-directory offset: 26, the first byte after IFD0.
    const std::uint32_t ifd1 = 8 + 2 + 12 + 4;
    u32(thumbnail.empty() ? 0 : ifd1);
    if (!thumbnail.empty()) {
        // IFD1: compression JPEG, offset and length of the thumbnail, no further directory.
        u16(3);
        // The thumbnail follows IFD1's three entries: 26 + 2 + 36 + 4 = 68. Adding an entry means
        // changing the count and this sum too.
        const std::uint32_t data = ifd1 + 2 + 3 * 12 + 4;
        entry(0x0103, 3, 6);
        entry(0x0201, 4, data);
        entry(0x0202, 4, static_cast<std::uint32_t>(thumbnail.size()));
        u32(0);
        t.insert(t.end(), thumbnail.begin(), thumbnail.end());
    }
    return app1Segment(t);
}

std::vector<std::uint8_t> exifDateSegment(const char* taken) {
    std::vector<std::uint8_t> t{'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](std::uint32_t v) {
        t.push_back(static_cast<std::uint8_t>(v));
        t.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // Includes the terminating zero, which the insert below copies as well.
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(taken)) + 1;
    // IFD0 at 8: the pointer to the Exif directory, which follows it.
    const std::uint32_t exif = 8 + 2 + 12 + 4, text = exif + 2 + 12 + 4;
    u16(1);
    u16(0x8769), u16(4), u32(1), u32(exif);
    u32(0);
    u16(1);
    u16(0x9003), u16(2), u32(length), u32(text);
    u32(0);
    t.insert(t.end(), taken, taken + length);
    return app1Segment(t);
}

std::vector<std::uint8_t> withSegment(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& segment) {
    if (jpeg.size() < 2) return jpeg;
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

std::vector<std::uint8_t> withOrientation(std::vector<std::uint8_t> jpeg, int orientation) {
    // Our blocks come first, with the tag as the first entry of IFD0: its value at 18.
    const std::size_t tiff = 2 + 4 + 6;
    // The size test comes first so that the later reads and writes stay in range. Tag 0x0112
    // begins with 12 in little-endian order and with 01 in big-endian.
    if (jpeg.size() > tiff + 20 && jpeg[2] == 0xFF && jpeg[3] == 0xE1 && std::memcmp(&jpeg[6], "Exif\0\0", 6) == 0 &&
        jpeg[tiff + 10] == (jpeg[tiff] == 'I' ? 0x12 : 0x01)) {
        const bool little = jpeg[tiff] == 'I';
        // Only the value's two bytes change, 6 becoming 06 00 or 00 06, so the segment length and
        // thumbnail offset stay valid.
        jpeg[tiff + 18] = static_cast<std::uint8_t>(little ? orientation : 0);
        jpeg[tiff + 19] = static_cast<std::uint8_t>(little ? 0 : orientation);
        return jpeg;
    }
    return withSegment(jpeg, exifSegmentWith({}, true, static_cast<std::uint32_t>(orientation)));
}

}  // namespace photos
