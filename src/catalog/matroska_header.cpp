/*
 * Reads the length, date and picture size of a Matroska file from its nested EBML elements.
 * readMatroskaDetails walks the top level, steps into the segment and hands the info and track
 * elements to readInfo and readTracks, which go through their children with forEachChild. When the
 * bytes it needs are in neither window, it sets wants and returns what it has so far. Each call
 * starts again at offset 0 with empty details, so the caller has to read that window, call again
 * and keep the last result.
 */
#include "catalog/matroska_header.h"

#include <bit>
#include <cmath>

#include "catalog/exif_tags.h"

namespace {

using namespace bytes;

constexpr std::uint32_t kEbml = 0x1A45DFA3, kSegment = 0x18538067, kInfo = 0x1549A966, kTracks = 0x1654AE6B,
                        kCluster = 0x1F43B675, kTimecodeScale = 0x2AD7B1, kDuration = 0x4489, kDateUtc = 0x4461,
                        kTrackEntry = 0xAE, kTrackType = 0x83, kVideo = 0xE0, kPixelWidth = 0xB0, kPixelHeight = 0xBA;
constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};
// Bounds each walk separately, so a file packed with tiny elements cannot keep a loop running for
// long.
constexpr int kMaxElements = 4096;

struct Element {
    std::uint32_t id = 0;
    std::uint64_t headerSize = 0;
    std::uint64_t size = 0;  // kUnknownSize: runs to its parent's end
};

// An element header at p with `available` bytes there: ID (1 to 4 bytes, marker kept)
// and size (1 to 8 bytes, marker removed; all ones is "unknown").
std::optional<Element> elementAt(const std::uint8_t* p, std::uint64_t available) {
    if (available < 2 || p[0] == 0) return std::nullopt;
    // The leading zero bits of the first byte give the length: 0x1A has 27 in 32 bits, and 27 - 23
    // = 4 bytes.
    const int idLength = std::countl_zero(static_cast<unsigned>(p[0])) - 23;  // 1 for 0x80..0xFF
    if (idLength > 4 || static_cast<std::uint64_t>(idLength) >= available) return std::nullopt;
    Element e;
    for (int i = 0; i < idLength; ++i) e.id = (e.id << 8) | p[i];
    const std::uint8_t first = p[idLength];
    // A zero byte would mean a size field longer than 8 bytes.
    if (first == 0) return std::nullopt;
    const int sizeLength = std::countl_zero(static_cast<unsigned>(first)) - 23;
    if (static_cast<std::uint64_t>(idLength + sizeLength) > available) return std::nullopt;
    // Masks off the length marker: for the bytes 0x40 0x02 the length is 2, the mask 0x3F, and the
    // size comes out as 2.
    std::uint64_t size = first & (0xFFu >> sizeLength);
    bool allOnes = size == (0xFFu >> sizeLength);
    for (int i = 1; i < sizeLength; ++i) {
        size = (size << 8) | p[idLength + i];
        allOnes = allOnes && p[idLength + i] == 0xFF;
    }
    e.size = allOnes ? kUnknownSize : size;
    e.headerSize = static_cast<std::uint64_t>(idLength + sizeLength);
    return e;
}

// Big-endian; an empty element gives 0, and bytes after the eighth are ignored.
std::uint64_t unsignedOf(const std::uint8_t* p, std::uint64_t size) {
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size && i < 8; ++i) value = (value << 8) | p[i];
    return value;
}

// Calls f(element, contents) for each child inside [data, data + size) with a known size
// that lies within it; stops at the first malformed one or when f returns false.
template <typename F>
void forEachChild(const std::uint8_t* data, std::uint64_t size, F f) {
    std::uint64_t pos = 0;
    for (int i = 0; i < kMaxElements && pos < size; ++i) {
        const auto e = elementAt(data + pos, size - pos);
        // elementAt accepts only headers that fit in size - pos, so the subtraction cannot wrap,
        // and f gets contents that lie wholly inside data.
        if (!e || e->size == kUnknownSize || e->size > size - pos - e->headerSize) return;
        if (!f(*e, data + pos + e->headerSize)) return;
        pos += e->headerSize + e->size;
    }
}

void readInfo(const std::uint8_t* data, std::uint64_t size, MediaDetails& details) {
    std::uint64_t scale = 1'000'000;  // nanoseconds per tick unless said otherwise
    // Stays negative when there is no duration element, which the check after the walk turns away.
    double duration = -1;
    forEachChild(data, size, [&](const Element& e, const std::uint8_t* p) {
        if (e.id == kTimecodeScale && e.size >= 1 && e.size <= 8) {
            scale = unsignedOf(p, e.size);
        } else if (e.id == kDuration && e.size == 4) {
            duration = std::bit_cast<float>(be32(p));
        } else if (e.id == kDuration && e.size == 8) {
            duration = std::bit_cast<double>(be64(p));
        } else if (e.id == kDateUtc && e.size == 8) {
            // Nanoseconds since 2001-01-01 UTC, signed.
            static const std::int64_t base = ticksFromCivil(2001, 1, 1, 0, 0, 0);
            const std::int64_t ticks = static_cast<std::int64_t>(be64(p)) / 100;
            // Keeps only dates after 1601-01-01, so the stored tick count is positive.
            if (ticks > -base) details.taken = base + ticks;
        }
        return true;
    });
    // Scale and duration may come in either order, so they are combined only after the walk. The
    // negated comparison also rejects NaN.
    if (scale == 0 || !(duration > 0)) return;
    // A duration of 5000 at the default scale of 1,000,000 ns gives 5000 ms.
    const double ms = duration * static_cast<double>(scale) / 1e6;
    if (std::isfinite(ms) && ms < 4294967295.0) details.lengthMs = static_cast<std::uint32_t>(std::lround(ms));
}

void readTracks(const std::uint8_t* data, std::uint64_t size, MediaDetails& details) {
    forEachChild(data, size, [&](const Element& track, const std::uint8_t* entry) {
        if (track.id != kTrackEntry) return true;
        std::uint64_t type = 0, width = 0, height = 0;
        forEachChild(entry, track.size, [&](const Element& e, const std::uint8_t* p) {
            if (e.id == kTrackType) type = unsignedOf(p, e.size);
            if (e.id == kVideo)
                forEachChild(p, e.size, [&](const Element& v, const std::uint8_t* q) {
                    if (v.id == kPixelWidth) width = unsignedOf(q, v.size);
                    if (v.id == kPixelHeight) height = unsignedOf(q, v.size);
                    return true;
                });
            return true;
        });
        // Type 1 is a video track. Other tracks, and those without a usable size, are passed over;
        // the first that qualifies ends the walk.
        if (type != 1 || width == 0 || height == 0 || width > 0xFFFFFFFFu || height > 0xFFFFFFFFu) return true;
        details.width = static_cast<std::uint32_t>(width);
        details.height = static_cast<std::uint32_t>(height);
        return false;
    });
}

}  // namespace

bool isMatroska(const std::uint8_t* head, std::size_t size) { return size >= 4 && be32(head) == kEbml; }

MediaDetails readMatroskaDetails(const FileBytes& bytes, std::optional<FileRange>& wants) {
    MediaDetails details;
    std::uint64_t pos = 0, end = bytes.fileSize;
    bool inSegment = false, infoSeen = false, tracksSeen = false;
    for (int i = 0; i < kMaxElements && pos < end && !(infoSeen && tracksSeen); ++i) {
        // The longest header takes 12 bytes, 4 of ID and 8 of size; near the end fewer are asked
        // for.
        const std::uint64_t available = end - pos < 12 ? end - pos : 12;
        const std::uint8_t* p = bytes.at(pos, available);
        if (!p) {
            wants = windowAt(pos, kDetailsHeadBytes, bytes.fileSize);
            break;
        }
        const auto e = elementAt(p, available);
        if (!e) break;
        const std::uint64_t body = pos + e->headerSize;
        if (body > end) break;
        if (!inSegment && e->id == kSegment) {  // step inside; its size may be unknown
            inSegment = true;
            // An unknown size, or one reaching past the file, leaves end at the file's end, so a
            // truncated file can still be read.
            if (e->size != kUnknownSize && e->size <= end - body) end = body + e->size;
            pos = body;
            continue;
        }
        // Clusters hold the media data, so the walk ends at the first one; an element of unknown
        // size cannot be stepped over.
        if (e->id == kCluster || e->size == kUnknownSize || e->size > end - body) break;
        if (inSegment && (e->id == kInfo || e->id == kTracks)) {
            // windowAt would cut the window short of such an element, so its contents could never
            // be held whole.
            if (e->size > kDetailsMaxWindow) break;
            const std::uint8_t* contents = bytes.at(body, e->size);
            if (!contents) {
                // The window starts at the header, not the body, because the next call parses the
                // header again before it looks for the contents.
                wants = windowAt(pos, e->headerSize + e->size, bytes.fileSize);
                break;
            }
            if (e->id == kInfo) readInfo(contents, e->size, details), infoSeen = true;
            else readTracks(contents, e->size, details), tracksSeen = true;
        } else if (!inSegment && e->id != kEbml) {
            break;  // not a Matroska stream after all
        }
        pos = body + e->size;
    }
    return details;
}
