/*
 * Walks sized, typed boxes without copying them: each header gives the distance to the next, and
 * the BoxSpan views point into the caller's bytes. readMp4Details first has findMovieBox look for
 * the movie box across the file, which may end the call with a range to read. Once that box is
 * wholly in memory, its header and tracks need no further reads. Nothing is kept between calls, so
 * each call walks again from offset 0.
 */
#include "catalog/mp4_header.h"

#include "catalog/exif_tags.h"

namespace {

using namespace bytes;

constexpr int kMaxBoxes = 4096;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// A box header at p with `left` bytes to the end of its parent: the header's size and
// the whole box's size (0 size: to the parent's end). Nothing when malformed.
struct BoxHeader {
    std::uint64_t headerSize = 0;
    std::uint64_t size = 0;
};

// available is what can be read at p, left is what the parent still holds. They differ only for
// top-level boxes, whose contents may lie outside the bytes held.
std::optional<BoxHeader> boxHeader(const std::uint8_t* p, std::uint64_t available, std::uint64_t left) {
    if (available < 8) return std::nullopt;
    std::uint64_t size = be32(p), headerSize = 8;
    if (size == 1) {
        if (available < 16) return std::nullopt;
        size = be64(p + 8);
        headerSize = 16;
    } else if (size == 0) {
        size = left;
    }
    // Callers add size to their position and subtract headerSize from size. These limits move each
    // walk at least 8 bytes on, never past the parent, and keep the subtraction from wrapping.
    if (size < headerSize || size > left) return std::nullopt;
    return BoxHeader{headerSize, size};
}

// Ticks since 1601 of seconds since 1904-01-01 UTC; 0 for 0 (not set) or out of range.
std::int64_t ticksFrom1904(std::uint64_t seconds) {
    static const std::int64_t base = ticksFromCivil(1904, 1, 1, 0, 0, 0);
    if (seconds == 0 || seconds > 300ull * 365 * 86400) return 0;  // beyond 2204: a broken clock
    return base + static_cast<std::int64_t>(seconds) * kTicksPerSecond;
}

std::uint32_t millisecondsOf(std::uint64_t duration, std::uint32_t timescale) {
    // All ones, in 32 or 64 bits, stands for an unknown duration.
    if (timescale == 0 || duration == ~std::uint64_t{0} || duration == 0xFFFFFFFFu) return 0;
    // Whole seconds and the remainder are scaled apart to keep the fraction: 90500 units at 600 a
    // second give 150 * 1000 + 500 * 1000 / 600 = 150833 ms.
    const std::uint64_t ms = duration / timescale * 1000 + duration % timescale * 1000 / timescale;
    return ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(ms);
}

void readMovieHeader(const BoxSpan& mvhd, MediaDetails& details) {
    const std::uint8_t* p = mvhd.data;
    if (mvhd.size < 4) return;
    std::uint64_t created = 0, duration = 0;
    std::uint32_t timescale = 0;
    // Version 1 has 8-byte times and duration, which moves timescale from offset 12 to 20 and
    // duration from 16 to 24.
    if (p[0] == 1) {
        if (mvhd.size < 36) return;
        created = be64(p + 4);
        timescale = be32(p + 20);
        duration = be64(p + 24);
    } else {
        if (mvhd.size < 24) return;
        created = be32(p + 4);
        timescale = be32(p + 12);
        duration = be32(p + 16);
    }
    details.lengthMs = millisecondsOf(duration, timescale);
    details.taken = ticksFrom1904(created);
}

bool isVideoTrack(const BoxSpan& trak) {
    const auto mdia = childBox(trak, "mdia");
    const auto hdlr = mdia ? childBox(*mdia, "hdlr") : std::nullopt;
    return hdlr && hdlr->size >= 12 && tagIs(hdlr->data + 8, "vide");
}

// The track's size from its header, turned when its matrix turns by 90° or 270°.
bool readTrackHeader(const BoxSpan& tkhd, MediaDetails& details) {
    const std::uint8_t* p = tkhd.data;
    if (tkhd.size < 4) return false;
    const std::uint64_t matrixAt = p[0] == 1 ? 52 : 40;
    if (tkhd.size < matrixAt + 44) return false;
    // The sides follow the 36-byte matrix as 16.16 fixed point: 0x07800000 >> 16 is 1920.
    const std::uint32_t width = be32(p + matrixAt + 36) >> 16, height = be32(p + matrixAt + 40) >> 16;
    if (width == 0 || height == 0) return false;
    // A quarter turn has zeros on the matrix diagonal (offsets 0 and 16) and values beside it (4
    // and 12), so 1920x1080 becomes 1080x1920. A half turn keeps its diagonal and its sides.
    const bool turned = be32(p + matrixAt) == 0 && be32(p + matrixAt + 16) == 0 && be32(p + matrixAt + 4) != 0 &&
                        be32(p + matrixAt + 12) != 0;
    details.width = turned ? height : width;
    details.height = turned ? width : height;
    return true;
}

}  // namespace

bool isMp4(const std::uint8_t* head, std::size_t size) {
    if (size < 8) return false;
    const std::uint8_t* t = head + 4;
    for (const char* type : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"})
        if (tagIs(t, type)) return true;
    return false;
}

std::optional<BoxSpan> childBox(const BoxSpan& parent, const char* type) {
    std::uint64_t pos = 0;
    for (int i = 0; i < kMaxBoxes && pos + 8 <= parent.size; ++i) {
        const std::uint64_t left = parent.size - pos;
        const auto header = boxHeader(parent.data + pos, left, left);
        if (!header) return std::nullopt;
        if (tagIs(parent.data + pos + 4, type))
            return BoxSpan{parent.data + pos + header->headerSize, header->size - header->headerSize,
                           parent.fileOffset + pos + header->headerSize};
        pos += header->size;
    }
    return std::nullopt;
}

// When no box is returned, wants tells why: set means read that range and call again, unset means
// give up. After a 32-byte ftyp and an mdat of 500,000,000 bytes, pos is 500,000,032, and the
// window asked for starts there.
std::optional<BoxSpan> findMovieBox(const FileBytes& bytes, std::optional<FileRange>& wants) {
    std::uint64_t pos = 0;
    for (int i = 0; i < kMaxBoxes && pos + 8 <= bytes.fileSize; ++i) {
        const std::uint64_t left = bytes.fileSize - pos;
        const std::uint8_t* p = bytes.at(pos, 16);
        if (!p) p = bytes.at(pos, 8);  // a small last box
        if (!p) {
            // Most files end with the movie box: one window from here usually holds it all.
            wants = windowAt(pos, kDetailsHeadBytes, bytes.fileSize);
            return std::nullopt;
        }
        const auto header = boxHeader(p, bytes.at(pos, 16) ? 16 : 8, left);
        if (!header) return std::nullopt;
        if (tagIs(p + 4, "moov")) {
            // A box larger than the largest window could not be held whole, so nothing is asked
            // for.
            if (header->size > kDetailsMaxWindow) return std::nullopt;
            if (const std::uint8_t* box = bytes.at(pos, header->size))
                return BoxSpan{box + header->headerSize, header->size - header->headerSize, pos + header->headerSize};
            wants = windowAt(pos, header->size, bytes.fileSize);
            return std::nullopt;
        }
        pos += header->size;
    }
    return std::nullopt;
}

MediaDetails readMp4Details(const FileBytes& bytes, std::optional<FileRange>& wants) {
    MediaDetails details;
    const auto moov = findMovieBox(bytes, wants);
    if (!moov) return details;
    if (const auto mvhd = childBox(*moov, "mvhd")) readMovieHeader(*mvhd, details);
    // The tracks: the first video track by its handler; else the first track with a size.
    std::optional<BoxSpan> fallback;
    std::uint64_t pos = 0;
    for (int i = 0; i < kMaxBoxes && pos + 8 <= moov->size; ++i) {
        const std::uint64_t left = moov->size - pos;
        const auto header = boxHeader(moov->data + pos, left, left);
        if (!header) break;
        if (tagIs(moov->data + pos + 4, "trak")) {
            const BoxSpan trak{moov->data + pos + header->headerSize, header->size - header->headerSize, 0};
            if (const auto tkhd = childBox(trak, "tkhd")) {
                // A scratch value, so that a track without the video handler leaves details alone
                // while the search for a video track goes on.
                MediaDetails sized;
                if (readTrackHeader(*tkhd, sized)) {
                    if (isVideoTrack(trak)) {
                        details.width = sized.width;
                        details.height = sized.height;
                        return details;
                    }
                    if (!fallback) fallback = tkhd;
                }
            }
        }
        pos += header->size;
    }
    if (fallback) readTrackHeader(*fallback, details);
    return details;
}
