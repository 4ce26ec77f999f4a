/*
 * Finds the byte range of a song's embedded picture without decoding it. The container is
 * recognised from the first bytes, and one walker for ID3v2, FLAC or MP4 then follows the sizes
 * stored in the file. A walker that needs bytes not held returns the range it wants instead of a
 * cover, and the search is run again from the beginning once they are read. The walkers therefore
 * keep nothing between calls, and they check each stored length against what remains before using
 * it.
 */
#include "catalog/audio_cover.h"

#include <cstring>
#include <string_view>

#include "catalog/audio_header.h"
#include "catalog/mp4_header.h"

namespace {

using namespace bytes;

// These limits end the walk through a damaged file made of endless tiny frames or blocks.
constexpr int kMaxFrames = 4096;
constexpr int kMaxBlocks = 1024;

// The picture's own signature wins over the stated type, which is consulted only when no signature
// matches.
CoverFormat formatOf(const std::uint8_t* p, std::uint64_t size, std::string_view stated) {
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return CoverFormat::Jpeg;
    if (size >= 8 && std::memcmp(p, "\x89PNG\r\n\x1A\n", 8) == 0) return CoverFormat::Png;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') return CoverFormat::Bmp;
    if (size >= 4 && std::memcmp(p, "GIF8", 4) == 0) return CoverFormat::Gif;
    auto is = [&](std::string_view a) {
        if (stated.size() != a.size()) return false;
        // Setting bit 0x20 lowers ASCII capitals and leaves the slash as it is, so "IMAGE/PNG"
        // matches "image/png".
        for (std::size_t i = 0; i < a.size(); ++i)
            if ((stated[i] | 0x20) != a[i]) return false;
        return true;
    };
    if (is("image/jpeg") || is("image/jpg") || is("jpg")) return CoverFormat::Jpeg;
    if (is("image/png") || is("png")) return CoverFormat::Png;
    return CoverFormat::Unknown;
}

// Keeps the better of two covers: a front cover over any other, else the first found.
void offer(std::optional<CoverLocation>& best, const CoverLocation& found) {
    if (!best || (best->pictureType != 3 && found.pictureType == 3)) best = found;
}

// The length of a NUL-terminated text of the given ID3 encoding at p (terminator
// included); nothing when it does not end within size. Encodings 1 and 2 (UTF-16) end
// with two zero bytes on a two-byte boundary.
std::optional<std::uint64_t> terminatedLength(const std::uint8_t* p, std::uint64_t size, int encoding) {
    if (encoding == 1 || encoding == 2) {
        // Steps by whole UTF-16 units, so that two zero bytes belonging to different characters do
        // not count: 41 00 00 00 ends at offset 2 and gives length 4.
        for (std::uint64_t i = 0; i + 1 < size; i += 2)
            if (p[i] == 0 && p[i + 1] == 0) return i + 2;
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < size; ++i)
        if (p[i] == 0) return i + 1;
    return std::nullopt;
}

// An APIC (or, for version 2, PIC) frame's body at file offset `at`.
std::optional<CoverLocation> pictureFrame(const std::uint8_t* p, std::uint64_t size, std::uint64_t at, int version) {
    // The body holds the encoding, the picture's type name, the picture type, a description and
    // then the picture. With encoding 0, "image/png" and an empty description, the type name ends
    // before offset 11, the picture type is at 11, the description's terminator at 12 and the
    // picture starts at 13.
    if (size < 2) return std::nullopt;
    const int encoding = p[0];
    if (encoding > 3) return std::nullopt;
    std::uint64_t pos = 1;
    std::string_view mime;
    if (version == 2) {
        if (size < 5) return std::nullopt;
        // Version 2.2 states the format as three letters without a terminator, such as "PNG".
        mime = std::string_view(reinterpret_cast<const char*>(p + 1), 3);
        pos = 4;
    } else {
        const auto length = terminatedLength(p + 1, size - 1, 0);  // the MIME type is always Latin-1
        if (!length) return std::nullopt;
        mime = std::string_view(reinterpret_cast<const char*>(p + 1), *length - 1);
        pos = 1 + *length;
    }
    if (pos >= size) return std::nullopt;
    const int type = p[pos++];
    const auto description = terminatedLength(p + pos, size - pos, encoding);
    if (!description) return std::nullopt;
    pos += *description;
    // A frame that ends with its description has no picture bytes.
    if (pos >= size) return std::nullopt;
    return CoverLocation{at + pos, size - pos, formatOf(p + pos, size - pos, mime), type, false};
}

// Runs only after id3v2TagsSize has accepted a tag at offset 0, so the ten header bytes are held.
// Only this first tag is searched.
CoverStep id3Cover(const FileBytes& bytes) {
    CoverStep step;
    const std::uint8_t* h = bytes.at(0, 10);
    const int version = h[3], flags = h[5];
    if (version < 2 || version > 4) return step;
    // Syncsafe sizes carry seven bits per byte and leave out the ten-byte header: 00 00 02 01 is
    // 257, so the tag ends at 267.
    const std::uint64_t tagSize = syncsafe32(h + 6);
    const std::uint64_t end = 10 + tagSize;
    // A tag that runs past the file or is larger than one window may be is given up, with nothing
    // further asked for.
    if (end > bytes.fileSize || end > kDetailsMaxWindow) return step;
    const std::uint8_t* tag = bytes.at(0, end);
    if (!tag) {
        step.wants = windowAt(0, end, bytes.fileSize);
        return step;
    }
    const bool tagUnsynchronised = (flags & 0x80) != 0;
    if (tagUnsynchronised && version < 4) return step;
    if (version == 2 && (flags & 0x40)) return step;  // a compressed version 2.2 tag
    std::uint64_t pos = 10;
    if (version >= 3 && (flags & 0x40)) {  // an extended header
        if (end - pos < 4) return step;
        // The extended header's size leaves out its own four bytes in version 2.3 and includes
        // them in 2.4. If it leads past the end of the tag, the loop below does not start.
        pos += version == 3 ? 4 + std::uint64_t{be32(tag + pos)} : syncsafe32(tag + pos);
    }
    const std::uint64_t headerSize = version == 2 ? 6 : 10;
    for (int i = 0; i < kMaxFrames && pos + headerSize <= end; ++i) {
        const std::uint8_t* f = tag + pos;
        if (f[0] == 0) break;  // padding
        // Version 2.4 made frame sizes syncsafe: the bytes 00 00 01 00 mean 256 in version 2.3 but
        // 128 in 2.4.
        const std::uint64_t size = version == 2 ? be24(f + 3) : version == 3 ? be32(f + 4) : syncsafe32(f + 4);
        // The loop condition keeps this subtraction from wrapping. A frame running past the tag
        // ends the walk, and a cover found earlier stays.
        if (size > end - pos - headerSize) break;
        const std::uint64_t body = pos + headerSize;
        const bool picture = version == 2 ? std::memcmp(f, "PIC", 3) == 0 : tagIs(f, "APIC");
        if (picture) {
            std::uint64_t skip = 0;
            bool usable = true, unsynchronised = tagUnsynchronised;
            if (version == 3) {
                usable = (f[9] & 0xC0) == 0;  // neither compressed nor encrypted
                skip = (f[9] & 0x20) ? 1 : 0;  // group byte
            } else if (version == 4) {
                usable = (f[9] & 0x0C) == 0;
                skip = ((f[9] & 0x40) ? 1 : 0) + ((f[9] & 0x01) ? 4 : 0);  // group byte, data length
                unsynchronised = unsynchronised || (f[9] & 0x02) != 0;
            }
            // The extra bytes lie between the frame header and the body. Since the tag begins at
            // file offset 0, body + skip serves both as index into the tag and as file offset.
            if (usable && skip < size)
                if (auto cover = pictureFrame(tag + body + skip, size - skip, body + skip, version)) {
                    cover->unsynchronised = unsynchronised;
                    offer(step.cover, *cover);
                }
        }
        pos = body + size;
    }
    return step;
}

// `start` is where the "fLaC" marker lies, which is 0 or just after leading ID3 tags; the first
// block follows its four bytes.
CoverStep flacCover(const FileBytes& bytes, std::uint64_t start) {
    CoverStep step;
    std::uint64_t pos = start + 4;
    for (int i = 0; i < kMaxBlocks; ++i) {
        const std::uint8_t* h = bytes.at(pos, 4);
        if (!h) {
            // Only one window is held at a time: a cover found stays the answer.
            if (!step.cover) step.wants = windowAt(pos, kDetailsHeadBytes, bytes.fileSize);
            return step;
        }
        const std::uint64_t length = be24(h + 1);
        // The low seven bits are the block type, 6 being a picture; the top bit marks the last
        // block.
        if ((h[0] & 0x7F) == 6) {
            const std::uint8_t* b = bytes.at(pos + 4, length);
            if (!b) {
                // Asks for header and body together, because the next run reads the block header
                // again before the body.
                if (!step.cover) step.wants = windowAt(pos, 4 + length, bytes.fileSize);
                return step;
            }
            // type, MIME, description, width, height, depth, colours, data length, data
            if (length >= 8) {
                const std::uint32_t type = be32(b);
                const std::uint64_t mimeLength = be32(b + 4);
                // Lengths are compared by subtraction from what is known to remain, so that a huge
                // stored value cannot slip through; each check makes the next read valid.
                if (mimeLength <= length - 8 && length - 8 - mimeLength >= 4) {
                    const std::uint64_t descAt = 8 + mimeLength;
                    const std::uint64_t descLength = be32(b + descAt);
                    const std::uint64_t fixed = descAt + 4;
                    if (descLength <= length - fixed && length - fixed - descLength >= 20) {
                        // The 20 bytes are five 32-bit fields, the last being the data length.
                        // With a 9-byte MIME type and no description, descAt is 17, fixed is 21,
                        // the data length is at 37 and the picture at 41.
                        const std::uint64_t dataAt = fixed + descLength + 20;
                        const std::uint64_t dataLength = be32(b + dataAt - 4);
                        if (dataLength > 0 && dataLength <= length - dataAt) {
                            const std::string_view mime(reinterpret_cast<const char*>(b + 8), mimeLength);
                            offer(step.cover, CoverLocation{pos + 4 + dataAt, dataLength,
                                                            formatOf(b + dataAt, dataLength, mime),
                                                            type < 256 ? static_cast<int>(type) : -1, false});
                        }
                    }
                }
            }
        }
        if (h[0] & 0x80) break;  // the last metadata block
        pos += 4 + length;
    }
    return step;
}

CoverStep mp4Cover(const FileBytes& bytes) {
    CoverStep step;
    // When the movie box is not at hand, step.wants carries any range that findMovieBox asks for
    // back to the caller.
    const auto moov = findMovieBox(bytes, step.wants);
    if (!moov) return step;
    const auto udta = childBox(*moov, "udta");
    auto meta = udta ? childBox(*udta, "meta") : std::nullopt;
    if (!meta) return step;
    // ISO's meta is a full box (four bytes of version and flags); QuickTime's is not.
    if (meta->size >= 8 && !tagIs(meta->data + 4, "hdlr") && be32(meta->data) == 0)
        meta = BoxSpan{meta->data + 4, meta->size - 4, meta->fileOffset + 4};
    const auto ilst = childBox(*meta, "ilst");
    const auto covr = ilst ? childBox(*ilst, "covr") : std::nullopt;
    const auto data = covr ? childBox(*covr, "data") : std::nullopt;
    if (!data || data->size <= 8) return step;
    // Type (13 JPEG, 14 PNG, 27 BMP) and locale, then the picture.
    const std::uint32_t type = be32(data->data) & 0xFFFFFF;
    // BMP needs no stated name here, since formatOf knows it only by its "BM" signature.
    const std::string_view stated = type == 13 ? "jpg" : type == 14 ? "png" : "";
    step.cover = CoverLocation{data->fileOffset + 8, data->size - 8, formatOf(data->data + 8, data->size - 8, stated), -1,
                               false};
    return step;
}

}  // namespace

CoverStep findAudioCover(const FileBytes& bytes) {
    if (!bytes.head || bytes.headSize < 10) return {};
    if (isMp4(bytes.head, bytes.headSize)) return mp4Cover(bytes);
    if (isFlac(bytes.head, bytes.headSize)) return flacCover(bytes, 0);
    // What is neither MP4 nor FLAC from its first byte must begin with an ID3v2 tag to have a
    // cover here.
    const std::uint64_t tags = id3v2TagsSize(bytes);
    if (tags == 0) return {};
    std::size_t held = 0;
    const std::uint8_t* after = bytes.from(tags, held);
    // A FLAC stream behind ID3 tags is searched for its own picture block, and the tags' pictures
    // are not considered.
    if (after && isFlac(after, held)) return flacCover(bytes, tags);
    return id3Cover(bytes);
}

// Repeats findAudioCover through readInSteps, handing each wanted range back to it.
std::optional<CoverLocation> findAudioCoverFrom(std::uint64_t fileSize, const ReadBytesAt& read) {
    return readInSteps<std::optional<CoverLocation>>(
        fileSize, read, [](const FileBytes& bytes, std::optional<FileRange>& wants) {
            CoverStep step = findAudioCover(bytes);
            wants = step.wants;
            return step.cover;
        });
}

// Works in place: `out` never passes `i`, so no byte is overwritten before it is read. One zero is
// dropped after each 0xFF, so FF 00 00 becomes FF 00, and a 0xFF at the very end is kept.
void undoUnsynchronisation(std::vector<std::uint8_t>& data) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[out++] = data[i];
        if (data[i] == 0xFF && i + 1 < data.size() && data[i + 1] == 0x00) ++i;
    }
    data.resize(out);
}
