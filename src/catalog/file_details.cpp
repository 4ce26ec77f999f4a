#include "catalog/file_details.h"

#include <algorithm>
#include <vector>

namespace {

// Reads up to length bytes at offset; false on a read error. Stops early at the end.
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
    const ReadBytesAt read = [&](std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
        if (offset == 0 && length <= headSize) {
            into.assign(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(length));
            return true;
        }
        into.resize(length);
        std::size_t got = 0;
        if (!readFully(source, offset, into.data(), length, got)) return false;
        into.resize(got);
        return true;
    };
    return readMediaDetailsFrom(fileSize, kind, read);
}

MediaDetails readFileDetails(const std::wstring& path, MediaKind kind) {
    if (kind == MediaKind::Other) return {};
    FileReader reader(path);
    if (!reader.isOpen()) return {};
    return readFileDetails(reader, kind);
}
