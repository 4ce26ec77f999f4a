/*
 * Looks up single tags in a block of TIFF bytes without copying it. open checks the header and
 * fixes the byte order that u16 and u32 then apply; find locates an entry in one directory, and
 * integer or text decodes it. The bytes must outlive both the TiffStructure and the views text
 * returns.
 */
#include "catalog/tiff_directory.h"

#include "catalog/file_bytes.h"

std::optional<TiffStructure> TiffStructure::open(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 8) return std::nullopt;
    bool little = false;
    if (data[0] == 'I' && data[1] == 'I') little = true;
    else if (!(data[0] == 'M' && data[1] == 'M')) return std::nullopt;
    TiffStructure tiff(data, size, little);
    if (tiff.u16(2) != 42) return std::nullopt;
    return tiff;
}

std::uint32_t TiffStructure::u16(std::size_t at) const { return little_ ? bytes::le16(data_ + at) : bytes::be16(data_ + at); }
std::uint32_t TiffStructure::u32(std::size_t at) const { return little_ ? bytes::le32(data_ + at) : bytes::be32(data_ + at); }

std::optional<TiffEntry> TiffStructure::find(std::uint64_t directory, std::uint32_t tag) const {
    if (directory > size_ || size_ - directory < 2) return std::nullopt;
    const std::uint64_t count = u16(static_cast<std::size_t>(directory));
    const std::uint64_t first = directory + 2;
    // After the check above, first is at most size_, so the subtraction cannot wrap. With 26 bytes
    // and a directory at 8, 16 bytes remain: one entry fits, two (24) do not.
    if (12 * count > size_ - first) return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t e = static_cast<std::size_t>(first + 12 * i);
        if (u16(e) != tag) continue;
        return TiffEntry{tag, u16(e + 2), u32(e + 4), e};
    }
    return std::nullopt;
}

std::optional<std::uint32_t> TiffStructure::integer(const TiffEntry& entry) const {
    if (entry.count != 1) return std::nullopt;
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so
    // reading it as a u32 would be wrong.
    if (entry.type == 3) return u16(entry.entry + 8);
    if (entry.type == 4) return u32(entry.entry + 8);
    return std::nullopt;
}

std::optional<std::string_view> TiffStructure::text(const TiffEntry& entry) const {
    if (entry.type != 2 || entry.count == 0) return std::nullopt;
    // Up to four bytes sit in the value field itself; longer texts are pointed at.
    const std::uint64_t at = entry.count <= 4 ? entry.entry + 8 : u32(entry.entry + 8);
    // The whole count must fit, even when a NUL comes earlier: size 100, offset 90 and count 11
    // give nothing.
    if (at > size_ || entry.count > size_ - at) return std::nullopt;
    const char* begin = reinterpret_cast<const char*>(data_ + at);
    std::size_t length = 0;
    while (length < entry.count && begin[length] != '\0') ++length;
    return std::string_view(begin, length);
}
