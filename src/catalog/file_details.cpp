#include "catalog/file_details.h"

#include "catalog/audio_cover.h"

namespace {

bool readRange(ByteSource& source, std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
    into.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const std::int64_t got = source.read(offset + done, into.data() + done, length - done);
        if (got < 0) return false;
        if (got == 0) break;  // the file is shorter now than when its size was told
        done += static_cast<std::size_t>(got);
    }
    into.resize(done);
    return true;
}

ReadBytesAt readerOf(ByteSource& source) {
    return [&source](std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
        return readRange(source, offset, length, into);
    };
}

}  // namespace

MediaDetails readFileDetails(ByteSource& source, MediaKind kind) {
    FileFacts facts;
    if (!source.facts(facts)) return {};
    return readMediaDetailsFrom(facts.size, kind, readerOf(source));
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
