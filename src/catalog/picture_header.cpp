/*
 * Finds a picture's sides and Exif date from header fields alone. The JPEG, PNG and WebP readers
 * hop from one segment or chunk header to the next, starting over at the front of the file on each
 * call; when a header or Exif block they need is not in the bytes held, they set wants and return
 * what they have. BMP has its sides at fixed offsets and needs no walk. The swap flag carries the
 * Exif turn to setSize, so the Exif block has to be read before the sides are stored.
 */
#include "catalog/picture_header.h"

#include <cstring>

#include "catalog/exif_tags.h"

namespace {

using namespace bytes;

constexpr int kMaxSegments = 1024;  // far more than any real file has before its frame
constexpr int kMaxChunks = 4096;

// Applies an Exif block (a TIFF structure) to the details: the date, and the sides
// swapped for the orientations that turn the picture by 90°.
void applyExif(const std::uint8_t* tiff, std::size_t size, MediaDetails& details, bool& swap) {
    // Orientations 5 to 8 exchange rows and columns; 1 to 4 only mirror or turn by 180°, which
    // leaves the sides as they are.
    swap = exifOrientation(tiff, size) >= 5;
    if (const std::int64_t taken = exifTakenWallClock(tiff, size)) {
        details.taken = taken;
        details.takenIsWallClock = true;
    }
}

void setSize(MediaDetails& details, std::uint32_t width, std::uint32_t height, bool swap) {
    details.width = swap ? height : width;
    details.height = swap ? width : height;
}

// The TIFF structure of an Exif chunk, which some writers start with "Exif\0\0".
void exifChunk(const std::uint8_t* p, std::size_t size, MediaDetails& details, bool& swap) {
    if (size >= 6 && std::memcmp(p, "Exif\0\0", 6) == 0) p += 6, size -= 6;
    applyExif(p, size, details, swap);
}

// C4, C8 and CC lie in the frame range but are not frames: Huffman tables, a reserved code and
// arithmetic coding conditions.
bool isFrameMarker(std::uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

bool isJpeg(const std::uint8_t* head, std::size_t size) { return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF; }
bool isPng(const std::uint8_t* head, std::size_t size) {
    return size >= 8 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0;
}
bool isBmp(const std::uint8_t* head, std::size_t size) { return size >= 26 && head[0] == 'B' && head[1] == 'M'; }
// AVI and WAV files start with RIFF too, so the form type at offset 8 has to match as well.
bool isWebp(const std::uint8_t* head, std::size_t size) {
    return size >= 12 && tagIs(head, "RIFF") && tagIs(head + 8, "WEBP");
}

MediaDetails readJpegDetails(const FileBytes& bytes, std::optional<FileRange>& wants) {
    MediaDetails details;
    bool swap = false, exifSeen = false;
    std::uint64_t pos = 2;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        const std::uint8_t* p = bytes.at(pos, 4);
        if (!p) {
            wants = windowAt(pos, kDetailsHeadBytes, bytes.fileSize);
            return details;
        }
        if (p[0] != 0xFF) return details;
        if (p[1] == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        const std::uint32_t marker = p[1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // stand-alone markers
            pos += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00) return details;
        // The length counts its own two bytes but not the marker's: with 16, the payload is 14
        // bytes at pos + 4 and the next marker is at pos + 18.
        const std::uint32_t length = be16(p + 2);
        if (length < 2) return details;
        const std::uint8_t* payload = bytes.at(pos + 4, length - 2);
        if (!payload) {
            // The range starts at the marker, not the payload, and reaches past the segment so
            // that the headers after it can come in the same read.
            wants = windowAt(pos, kDetailsHeadBytes + 4 + length, bytes.fileSize);
            return details;
        }
        const std::size_t payloadLength = length - 2;
        if (marker == 0xE1 && !exifSeen && payloadLength > 6 && std::memcmp(payload, "Exif\0\0", 6) == 0) {
            // Only the first Exif block counts, as for the thumbnails' orientation.
            exifSeen = true;
            applyExif(payload + 6, payloadLength - 6, details, swap);
        } else if (isFrameMarker(marker)) {
            // The frame stores one precision byte, then the height, then the width.
            if (payloadLength >= 6) setSize(details, be16(payload + 3), be16(payload + 1), swap);
            return details;  // the Exif block comes before the frame
        }
        pos += 2 + length;
    }
    return details;
}

MediaDetails readPngDetails(const FileBytes& bytes, std::optional<FileRange>& wants) {
    MediaDetails details;
    const std::uint8_t* ihdr = bytes.at(8, 16);
    if (!ihdr || !tagIs(ihdr + 4, "IHDR")) return details;
    const std::uint32_t width = be32(ihdr + 8), height = be32(ihdr + 12);
    bool swap = false;
    // An eXIf chunk counts before the image data only, as the format asks of writers.
    std::uint64_t pos = 8;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        const std::uint8_t* p = bytes.at(pos, 8);
        if (!p) {
            wants = windowAt(pos, kDetailsHeadBytes, bytes.fileSize);
            // Leaving the loop rather than returning still stores the sides from IHDR, unswapped,
            // along with the request.
            break;
        }
        const std::uint32_t length = be32(p);
        if (tagIs(p + 4, "IDAT") || tagIs(p + 4, "IEND") || length > 0x7FFFFFFFu) break;
        if (tagIs(p + 4, "eXIf")) {
            if (const std::uint8_t* data = bytes.at(pos + 8, length)) exifChunk(data, length, details, swap);
            else wants = windowAt(pos, 8 + std::uint64_t{length}, bytes.fileSize);
            break;
        }
        // Length, type and checksum take 4 bytes each and are not counted in length.
        pos += 12 + std::uint64_t{length};
    }
    setSize(details, width, height, swap);
    return details;
}

MediaDetails readBmpDetails(const FileBytes& bytes) {
    MediaDetails details;
    const std::uint8_t* p = bytes.at(0, 26);
    if (!p) return details;
    const std::uint32_t headerSize = le32(p + 14);
    if (headerSize == 12) {  // the old OS/2 header: 16-bit sides
        setSize(details, le16(p + 18), le16(p + 20), false);
    } else if (headerSize >= 40) {
        const std::int32_t width = static_cast<std::int32_t>(le32(p + 18));
        const std::int32_t height = static_cast<std::int32_t>(le32(p + 22));  // negative: rows top-down
        // INT32_MIN is refused because negating it below would overflow; a height of -1080 becomes
        // 1080.
        if (width <= 0 || height == INT32_MIN) return details;
        setSize(details, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height),
                false);
    }
    return details;
}

MediaDetails readWebpDetails(const FileBytes& bytes, std::optional<FileRange>& wants) {
    MediaDetails details;
    std::uint32_t width = 0, height = 0;
    bool swap = false, wantsExif = false;
    // The RIFF size leaves out the 8 bytes before it. The field is read straight from the head,
    // which relies on isWebp having found 12 bytes there.
    const std::uint64_t riffEnd = std::uint64_t{le32(bytes.head + 4)} + 8;
    std::uint64_t pos = 12;
    for (int chunk = 0; chunk < kMaxChunks && pos < riffEnd; ++chunk) {
        const std::uint8_t* p = bytes.at(pos, 8);
        if (!p) {
            if (wantsExif) wants = windowAt(pos, kDetailsHeadBytes, bytes.fileSize);
            break;
        }
        const std::uint32_t length = le32(p + 4);
        // The size fields lie in the first 10 bytes of a chunk, so a large image chunk need not be
        // held whole.
        const std::uint8_t* data = bytes.at(pos + 8, length < 30 ? length : 30);
        if (tagIs(p, "VP8X") && data && length >= 10) {
            wantsExif = (data[0] & 0x08) != 0;
            width = (le32(data + 4) & 0xFFFFFF) + 1;
            // Both sides are stored less one in 24 bits. The height is at bytes 7 to 9; reading
            // from 6 and shifting out the low byte stays within the 10 bytes checked.
            height = (le32(data + 6) >> 8) + 1;
        } else if (tagIs(p, "VP8 ") && data && length >= 10 && width == 0) {
            if (data[3] == 0x9D && data[4] == 0x01 && data[5] == 0x2A) {
                // The low 14 bits are the side; the upper two are a scaling hint.
                width = le16(data + 6) & 0x3FFF;
                height = le16(data + 8) & 0x3FFF;
            }
            // The EXIF chunk follows the image data, so the walk goes on only when VP8X announced
            // one.
            if (!wantsExif) break;
        } else if (tagIs(p, "VP8L") && data && length >= 5 && width == 0) {
            if (data[0] == 0x2F) {
                const std::uint32_t bits = le32(data + 1);
                width = (bits & 0x3FFF) + 1;
                height = ((bits >> 14) & 0x3FFF) + 1;
            }
            if (!wantsExif) break;
        } else if (tagIs(p, "EXIF")) {
            if (const std::uint8_t* exif = bytes.at(pos + 8, length)) exifChunk(exif, length, details, swap);
            else wants = windowAt(pos, 8 + std::uint64_t{length}, bytes.fileSize);
            break;
        }
        // Chunks are padded to an even length: 5 bytes of data advance pos by 14.
        pos += 8 + std::uint64_t{length} + (length & 1);
    }
    setSize(details, width, height, swap);
    return details;
}
