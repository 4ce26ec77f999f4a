#pragma once
// Reading entries of a TIFF structure (an Exif block's payload after "Exif\0\0", a WebP
// or PNG Exif chunk, a TIFF file): its header, in either byte order, and the tags of
// one image file directory. Every offset is checked against the bytes given; nothing
// follows a chain, so no directory can loop.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct TiffEntry {
    std::uint32_t tag = 0;
    std::uint32_t type = 0;   // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, ...
    std::uint32_t count = 0;
    std::size_t entry = 0;    // where the 12-byte entry starts
};

class TiffStructure {
public:
    // Nothing when the header (byte order, 42, first directory's offset) is not there.
    static std::optional<TiffStructure> open(const std::uint8_t* data, std::size_t size);

    std::uint32_t firstDirectory() const { return u32(4); }
    // The entry of tag in the directory at offset; nothing when the tag is missing or the
    // directory runs past the bytes (such a directory counts as damaged as a whole).
    std::optional<TiffEntry> find(std::uint64_t directory, std::uint32_t tag) const;
    // The value of a SHORT or LONG entry with one value.
    std::optional<std::uint32_t> integer(const TiffEntry& entry) const;
    // The text of an ASCII entry, up to its first NUL; nothing when it lies outside.
    std::optional<std::string_view> text(const TiffEntry& entry) const;

    bool littleEndian() const { return little_; }
    std::uint32_t u16(std::size_t at) const;
    std::uint32_t u32(std::size_t at) const;

private:
    TiffStructure(const std::uint8_t* data, std::size_t size, bool little) : data_(data), size_(size), little_(little) {}
    const std::uint8_t* data_;
    std::size_t size_;
    bool little_;
};
