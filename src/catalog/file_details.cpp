#include "catalog/file_details.h"

#include <vector>

MediaDetails readFileDetails(ByteSource& source, MediaKind kind) {
    FileFacts facts;
    if (!source.facts(facts)) return {};
    const ReadBytesAt read = [&source](std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& into) {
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
    };
    return readMediaDetailsFrom(facts.size, kind, read);
}

MediaDetails readFileDetails(const std::wstring& path, MediaKind kind) {
    if (kind == MediaKind::Other) return {};
    FileReader reader(path);
    if (!reader.isOpen()) return {};
    return readFileDetails(reader, kind);
}
