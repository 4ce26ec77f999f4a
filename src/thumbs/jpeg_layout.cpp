/*
 * Walks a JPEG's marker segments up to its first scan, noting the frame header and passing the
 * first Exif block to the orientation reader and to a small TIFF walker that looks for the
 * embedded thumbnail. Nothing is decoded or copied: the results are numbers and byte ranges within
 * the caller's buffer. The TIFF accessors check no bounds themselves, so a size or has() test must
 * cover the bytes before they are read.
 */
#include "thumbs/jpeg_layout.h"

#include <cstring>

#include "thumbs/exif_orientation.h"

namespace {

constexpr int kMaxSegments = 1024;  // far more than any real file has before its scan

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

struct TiffReader {
    const std::uint8_t* data;
    std::size_t size;
    bool little;

    // Testing offset first keeps size - offset from wrapping, and the 64-bit arguments let callers
    // pass sums beyond 32 bits. With size 100, offset 96 takes length 4 but not 5.
    bool has(std::uint64_t offset, std::uint64_t length) const { return offset <= size && length <= size - offset; }
    std::uint32_t u16(std::size_t at) const {
        const std::uint8_t* p = data + at;
        return little ? (std::uint32_t{p[1]} << 8) | p[0] : (std::uint32_t{p[0]} << 8) | p[1];
    }
    std::uint32_t u32(std::size_t at) const {
        const std::uint8_t* p = data + at;
        return little ? (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]
                      : (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
    // A SHORT or LONG value stored in an entry's value field.
    std::optional<std::uint32_t> integerValue(std::size_t entry) const {
        const std::uint32_t type = u16(entry + 2);
        if (u32(entry + 4) != 1) return std::nullopt;
        // A SHORT fills the first two bytes of the field in either byte order; read as a
        // big-endian LONG, 6 would come out as 0x00060000.
        if (type == 3) return u16(entry + 8);
        if (type == 4) return u32(entry + 8);
        return std::nullopt;
    }
};

bool isFrameMarker(int marker) {
    // C4, C8 and CC lie in the range but hold Huffman tables, a reserved code and arithmetic
    // conditioning, not frames.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

void readFrameHeader(const std::uint8_t* payload, std::size_t length, int marker, JpegLayout& layout) {
    // Six bytes cover precision, height, width (in that order) and component count. A shorter
    // header leaves frameFound false, so a later one can still be taken.
    if (length < 6) return;
    layout.frameFound = true;
    layout.frameMarker = marker;
    layout.precision = payload[0];
    layout.height = be16(payload + 1);
    layout.width = be16(payload + 3);
    layout.components = payload[5];
}

}  // namespace

std::optional<ByteRange> findExifThumbnail(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8) return std::nullopt;
    TiffReader r{tiff, size, false};
    if (tiff[0] == 'I' && tiff[1] == 'I') r.little = true;
    else if (!(tiff[0] == 'M' && tiff[1] == 'M')) return std::nullopt;
    if (r.u16(2) != 42) return std::nullopt;

    // IFD0 only leads to IFD1; nothing further is followed, so no chain can loop.
    const std::uint32_t ifd0 = r.u32(4);
    if (!r.has(ifd0, 2)) return std::nullopt;
    const std::uint32_t count0 = r.u16(ifd0);
    // The link to the next directory follows a 2-byte count and 12 bytes per entry: a directory at
    // 8 with 10 entries has it at 130.
    const std::uint64_t next0 = std::uint64_t{ifd0} + 2 + 12ull * count0;
    if (!r.has(next0, 4)) return std::nullopt;
    const std::uint32_t ifd1 = r.u32(static_cast<std::size_t>(next0));
    if (ifd1 == 0 || ifd1 == ifd0 || !r.has(ifd1, 2)) return std::nullopt;
    const std::uint32_t count1 = r.u16(ifd1);
    // Checks the whole entry table at once, so the loop below needs no test per entry.
    if (!r.has(std::uint64_t{ifd1} + 2, 12ull * count1)) return std::nullopt;

    std::optional<std::uint32_t> offset, length, compression;
    for (std::uint32_t i = 0; i < count1; ++i) {
        const std::size_t entry = ifd1 + 2 + 12 * static_cast<std::size_t>(i);
        switch (r.u16(entry)) {
        case 0x0103: compression = r.integerValue(entry); break;
        case 0x0201: offset = r.integerValue(entry); break;
        case 0x0202: length = r.integerValue(entry); break;
        default: break;
        }
    }
    // The minimum length also keeps the two signature bytes read below inside the range.
    if (!offset || !length || *length < 4 || !r.has(*offset, *length)) return std::nullopt;
    if (compression && *compression != 6) return std::nullopt;  // 6: JPEG; 1 would be raw pixels
    if (tiff[*offset] != 0xFF || tiff[*offset + 1] != 0xD8) return std::nullopt;
    return ByteRange{*offset, *length};
}

JpegLayout readJpegLayout(const std::uint8_t* data, std::size_t size) {
    JpegLayout layout;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return layout;
    std::size_t pos = 2;
    bool exifSeen = false;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        while (pos + 1 < size && data[pos] == 0xFF && data[pos + 1] == 0xFF) ++pos;  // fill bytes
        if (pos + 4 > size || data[pos] != 0xFF) return layout;
        const int marker = data[pos + 1];
        // pos now stands at the length field, which counts itself: a length of 16 means 14 payload
        // bytes and the next marker at pos + 16.
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // stand-alone markers
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x00) return layout;
        const std::size_t length = be16(data + pos);
        if (length < 2 || length > size - pos) return layout;
        const std::uint8_t* payload = data + pos + 2;
        const std::size_t payloadLength = length - 2;
        if (isFrameMarker(marker) && !layout.frameFound) {
            readFrameHeader(payload, payloadLength, marker, layout);
        } else if (marker == 0xE1 && !exifSeen && payloadLength > 6 && std::memcmp(payload, "Exif\0\0", 6) == 0) {
            // Only the first Exif block counts, as for every reader of the tag.
            exifSeen = true;
            // Thumbnail offsets count from the TIFF header, so they are rebased to the file: with
            // the payload at byte 6 that header is at 12, and offset 200 becomes 212.
            layout.orientation = exifOrientation(payload + 6, payloadLength - 6);
            if (auto range = findExifThumbnail(payload + 6, payloadLength - 6))
                layout.exifThumbnail = ByteRange{range->offset + static_cast<std::size_t>(payload + 6 - data),
                                                 range->length};
        } else if (marker == 0xDA) {
            layout.scanReached = true;
            return layout;
        }
        pos += length;
    }
    return layout;
}
