#pragma once
// Shared by the header readers' fuzz targets: runs the stepwise read over the input as a
// file (so every window a reader asks for is served) with a small head and the usual
// one, and checks what holds for any input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalog/audio_cover.h"
#include "catalog/media_details.h"

inline void fuzzDetails(const std::uint8_t* data, std::size_t size, MediaKind hint) {
    int reads = 0;
    const ReadBytesAt read = [&](std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
        if (++reads > kDetailsMaxSteps + 1 || offset > size || length > kDetailsMaxWindow) __builtin_trap();
        const std::size_t n = length < size - offset ? length : size - static_cast<std::size_t>(offset);
        into.assign(data + offset, data + offset + n);
        return true;
    };
    readMediaDetailsFrom(size, hint, read);
    reads = 0;
    if (const auto cover = findAudioCoverFrom(size, read))
        if (cover->offset > size || cover->length > size - cover->offset || cover->length == 0) __builtin_trap();
    // A head cut short makes the readers go through their further steps.
    FileBytes bytes;
    bytes.head = data;
    bytes.headSize = size < 64 ? size : 64;
    bytes.fileSize = size;
    for (int step = 0; step <= kDetailsMaxSteps; ++step) {
        const DetailsStep result = readMediaDetails(bytes, hint);
        if (!result.wants) break;
        const FileRange w = *result.wants;
        if (w.offset >= size || w.length == 0 || w.length > size - w.offset) __builtin_trap();
        bytes.more = data + w.offset;
        bytes.moreSize = static_cast<std::size_t>(w.length);
        bytes.moreOffset = w.offset;
    }
}
