#include "support/exif_segment.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace photos {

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
    const std::uint32_t ifd1 = 8 + 2 + 12 + 4;
    u32(thumbnail.empty() ? 0 : ifd1);
    if (!thumbnail.empty()) {
        // IFD1: compression JPEG, offset and length of the thumbnail, no further directory.
        u16(3);
        const std::uint32_t data = ifd1 + 2 + 3 * 12 + 4;
        entry(0x0103, 3, 6);
        entry(0x0201, 4, data);
        entry(0x0202, 4, static_cast<std::uint32_t>(thumbnail.size()));
        u32(0);
        t.insert(t.end(), thumbnail.begin(), thumbnail.end());
    }

    const std::uint8_t header[] = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    std::vector<std::uint8_t> segment(sizeof(header) + t.size());
    std::copy(std::begin(header), std::end(header), segment.begin());
    std::copy(t.begin(), t.end(), segment.begin() + sizeof(header));
    const std::size_t length = segment.size() - 2;
    segment[2] = static_cast<std::uint8_t>(length >> 8);
    segment[3] = static_cast<std::uint8_t>(length);
    return segment;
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
    if (jpeg.size() > tiff + 20 && jpeg[2] == 0xFF && jpeg[3] == 0xE1 && std::memcmp(&jpeg[6], "Exif\0\0", 6) == 0 &&
        jpeg[tiff + 10] == (jpeg[tiff] == 'I' ? 0x12 : 0x01)) {
        const bool little = jpeg[tiff] == 'I';
        jpeg[tiff + 18] = static_cast<std::uint8_t>(little ? orientation : 0);
        jpeg[tiff + 19] = static_cast<std::uint8_t>(little ? 0 : orientation);
        return jpeg;
    }
    return withSegment(jpeg, exifSegmentWith({}, true, static_cast<std::uint32_t>(orientation)));
}

}  // namespace photos
