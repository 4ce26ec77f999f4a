#include "catalog/file_details.h"

#include <algorithm>
#include <vector>

#include "catalog/audio_cover.h"

namespace {

// Reads up to length bytes at offset; false on a read error. Stops early at the end (the
// file may be shorter now than when its size was told).
bool readFully(ByteSource& source, std::uint64_t offset, std::uint8_t* into, std::size_t length, std::size_t& got) {
    got = 0;
    while (got < length) {
        const std::int64_t n = source.read(offset + got, into + got, length - got);
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool readRange(ByteSource& source, std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
    into.resize(length);
    std::size_t got = 0;
    if (!readFully(source, offset, into.data(), length, got)) return false;
    into.resize(got);
    return true;
}

ReadBytesAt readerOf(ByteSource& source) {
    return [&source](std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
        return readRange(source, offset, length, into);
    };
}

}  // namespace

MediaDetails readFileDetails(ByteSource& source, MediaKind kind) {
    // The head is read first: a file shorter than it tells its size by ending, so most
    // small files cost one read and no question for their size.
    thread_local std::vector<std::uint8_t> head;
    head.resize(kDetailsHeadBytes);
    std::size_t headSize = 0;
    if (!readFully(source, 0, head.data(), head.size(), headSize)) return {};
    std::uint64_t fileSize = headSize;
    if (headSize == head.size()) {
        FileFacts facts;
        if (!source.facts(facts)) return {};
        fileSize = std::max<std::uint64_t>(facts.size, headSize);
    }
    const ReadBytesAt readMore = readerOf(source);
    const ReadBytesAt read = [&](std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
        if (offset == 0 && length <= headSize) {
            into.assign(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(length));
            return true;
        }
        return readMore(offset, length, into);
    };
    return readMediaDetailsFrom(fileSize, kind, read);
}

MediaDetails readFileDetails(const std::wstring& path, MediaKind kind) {
    if (kind == MediaKind::Other) return {};
    FileReader reader(path);
    if (!reader.isOpen()) return {};
    return readFileDetails(reader, kind);
}

std::vector<std::uint8_t> readFileCover(ByteSource& source) {
    FileFacts facts;
    if (!source.facts(facts)) return {};
    const std::optional<CoverLocation> cover = findAudioCoverFrom(facts.size, readerOf(source));
    // The finder only names bytes inside a window it read, so a cover is never larger than
    // the largest window; the check keeps a changed file from asking for more.
    if (!cover || cover->length == 0 || cover->length > kDetailsMaxWindow) return {};
    std::vector<std::uint8_t> bytes;
    if (!readRange(source, cover->offset, static_cast<std::size_t>(cover->length), bytes) ||
        bytes.size() != cover->length)
        return {};  // the file changed since the tag was read
    if (cover->unsynchronised) undoUnsynchronisation(bytes);
    return bytes;
}
