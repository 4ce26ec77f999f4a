#pragma once
// The bytes of a file that the header readers are given: its start, and one more window
// anywhere in it that an earlier call asked for (an MP4's movie box after the media
// data, the whole tag in front of a song). Readers never touch a byte outside these.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct FileRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// What a first call reads: the start of the file, or all of it when it is shorter.
inline constexpr std::size_t kDetailsHeadBytes = 64 * 1024;
// The largest window a reader asks for; a box or tag claiming more is left unread.
inline constexpr std::uint64_t kDetailsMaxWindow = 64ull * 1024 * 1024;
// How many windows the read loops below take one after another before giving up.
inline constexpr int kDetailsMaxSteps = 6;

struct FileBytes {
    const std::uint8_t* head = nullptr;  // from offset 0
    std::size_t headSize = 0;
    std::uint64_t fileSize = 0;          // the whole file's size
    const std::uint8_t* more = nullptr;  // the window asked for, if any
    std::size_t moreSize = 0;
    std::uint64_t moreOffset = 0;

    // The bytes [offset, offset + length) when one window holds all of them; else null.
    const std::uint8_t* at(std::uint64_t offset, std::uint64_t length) const {
        if (head && offset <= headSize && length <= headSize - offset) return head + offset;
        if (more && offset >= moreOffset && offset - moreOffset <= moreSize && length <= moreSize - (offset - moreOffset))
            return more + (offset - moreOffset);
        return nullptr;
    }
    // The bytes held from offset on, and how many (in whichever window holds more).
    const std::uint8_t* from(std::uint64_t offset, std::size_t& available) const {
        available = 0;
        const std::uint8_t* best = nullptr;
        if (head && offset < headSize) best = head + offset, available = headSize - static_cast<std::size_t>(offset);
        if (more && offset >= moreOffset && offset - moreOffset < moreSize &&
            moreSize - (offset - moreOffset) > available) {
            best = more + (offset - moreOffset);
            available = moreSize - static_cast<std::size_t>(offset - moreOffset);
        }
        return best;
    }
};

// A window to read next: from offset, at most kDetailsMaxWindow bytes and never past the
// end of the file. Nothing when the range starts at or beyond the end.
std::optional<FileRange> windowAt(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize);

// Reads up to length bytes at offset into `into` (resized to what was read); false on error.
using ReadBytesAt = std::function<bool(std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into)>;

// The two-step read shared by the detail and cover readers: reads the head, calls step,
// and while step asks for a window (a new one each time, at most kDetailsMaxSteps) reads
// it and calls step again. Returns what the last call gave.
template <typename Result, typename Step>
Result readInSteps(std::uint64_t fileSize, const ReadBytesAt& read, Step step) {
    std::vector<std::uint8_t> head, more;
    FileBytes bytes;
    bytes.fileSize = fileSize;
    const std::size_t headLength = fileSize < kDetailsHeadBytes ? static_cast<std::size_t>(fileSize) : kDetailsHeadBytes;
    if (!read(0, headLength, head)) return Result{};
    bytes.head = head.data();
    bytes.headSize = head.size();
    std::optional<FileRange> wants;
    Result result = step(bytes, wants);
    std::optional<FileRange> last;
    for (int i = 0; i < kDetailsMaxSteps && wants; ++i) {
        if (last && last->offset == wants->offset && last->length == wants->length) break;  // no progress
        last = wants;
        if (!read(wants->offset, static_cast<std::size_t>(wants->length), more)) break;
        bytes.more = more.data();
        bytes.moreSize = more.size();
        bytes.moreOffset = wants->offset;
        wants.reset();
        result = step(bytes, wants);
    }
    return result;
}

namespace bytes {

inline std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
inline std::uint32_t be24(const std::uint8_t* p) { return (be16(p) << 8) | p[2]; }
inline std::uint32_t be32(const std::uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }
inline std::uint64_t be64(const std::uint8_t* p) { return (std::uint64_t{be32(p)} << 32) | be32(p + 4); }
inline std::uint32_t le16(const std::uint8_t* p) { return (std::uint32_t{p[1]} << 8) | p[0]; }
inline std::uint32_t le32(const std::uint8_t* p) { return (le16(p + 2) << 16) | le16(p); }
inline std::uint64_t le64(const std::uint8_t* p) { return (std::uint64_t{le32(p + 4)} << 32) | le32(p); }
// An ID3v2 / syncsafe 28-bit number: four bytes of seven bits.
inline std::uint32_t syncsafe32(const std::uint8_t* p) {
    return (std::uint32_t{p[0] & 0x7Fu} << 21) | (std::uint32_t{p[1] & 0x7Fu} << 14) | (std::uint32_t{p[2] & 0x7Fu} << 7) |
           (p[3] & 0x7Fu);
}
inline bool tagIs(const std::uint8_t* p, const char* tag4) {
    return p[0] == static_cast<std::uint8_t>(tag4[0]) && p[1] == static_cast<std::uint8_t>(tag4[1]) &&
           p[2] == static_cast<std::uint8_t>(tag4[2]) && p[3] == static_cast<std::uint8_t>(tag4[3]);
}

}  // namespace bytes
