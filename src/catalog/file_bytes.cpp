/*
 * Trims a requested range to the bytes left in the file, then to kDetailsMaxWindow, without an
 * overflowing addition.
 */
#include "catalog/file_bytes.h"

std::optional<FileRange> windowAt(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize) {
    if (offset >= fileSize || length == 0) return std::nullopt;
    const std::uint64_t left = fileSize - offset;
    if (length > left) length = left;
    if (length > kDetailsMaxWindow) length = kDetailsMaxWindow;
    return FileRange{offset, length};
}
