#pragma once
// Test helpers for the header readers: a file's bytes as the read function the readers
// take, and the stepwise read done by hand with a head of any size, so that a small head
// makes every reader go through its further steps.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "catalog/audio_cover.h"
#include "catalog/file_bytes.h"
#include "catalog/media_details.h"

namespace mediatest {

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serves ranges of data; counts the reads.
inline ReadBytesAt readerOf(const std::vector<std::uint8_t>& data, int* reads = nullptr) {
    return [&data, reads](std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
        if (reads) ++*reads;
        if (offset > data.size()) return false;
        const std::size_t n = std::min<std::uint64_t>(length, data.size() - offset);
        into.assign(data.begin() + static_cast<std::ptrdiff_t>(offset), data.begin() + static_cast<std::ptrdiff_t>(offset + n));
        return true;
    };
}

// The read loop of readInSteps with the head cut to headSize bytes.
template <typename Result, typename Step>
Result readWithHead(const std::vector<std::uint8_t>& data, std::size_t headSize, Step step) {
    FileBytes bytes;
    bytes.head = data.data();
    bytes.headSize = std::min(headSize, data.size());
    bytes.fileSize = data.size();
    std::optional<FileRange> wants;
    Result result = step(bytes, wants);
    for (int i = 0; i < kDetailsMaxSteps && wants; ++i) {
        if (wants->offset >= data.size() || wants->length > data.size() - wants->offset) break;
        bytes.more = data.data() + wants->offset;
        bytes.moreSize = static_cast<std::size_t>(wants->length);
        bytes.moreOffset = wants->offset;
        wants.reset();
        result = step(bytes, wants);
    }
    return result;
}

inline MediaDetails detailsWithHead(const std::vector<std::uint8_t>& data, std::size_t headSize,
                                    MediaKind hint = MediaKind::Other) {
    return readWithHead<MediaDetails>(data, headSize, [hint](const FileBytes& b, std::optional<FileRange>& wants) {
        DetailsStep s = readMediaDetails(b, hint);
        wants = s.wants;
        return s.details;
    });
}

inline std::optional<CoverLocation> coverWithHead(const std::vector<std::uint8_t>& data, std::size_t headSize) {
    return readWithHead<std::optional<CoverLocation>>(data, headSize, [](const FileBytes& b, std::optional<FileRange>& wants) {
        CoverStep s = findAudioCover(b);
        wants = s.wants;
        return s.cover;
    });
}

}  // namespace mediatest
