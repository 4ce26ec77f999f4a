#pragma once
// Files made up in memory for the duplicate tests: any size (beyond 4 GiB
// too) without touching the disk, and files that change while they are read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/file_reader.h"

// `length` bytes of `fill`, the last of them replaced by `tail`. The file tells
// `reportedSize` as its size when it is opened (the length unless set) and its
// length afterwards, as a file that changes just after it was opened does.
struct SyntheticFile {
    std::uint64_t length = 0;
    std::string tail;
    unsigned char fill = 0;
    std::uint64_t reportedSize = UINT64_MAX;
};

class SyntheticSource final : public ByteSource {
public:
    explicit SyntheticSource(const SyntheticFile& file) : file_(file) {}
    bool seek(std::uint64_t offset) override {
        pos_ = offset;
        return true;
    }
    std::int64_t read(void* buffer, std::size_t size) override {
        if (pos_ >= file_.length) return 0;
        const std::uint64_t n = std::min<std::uint64_t>(size, file_.length - pos_);
        auto* out = static_cast<unsigned char*>(buffer);
        std::memset(out, file_.fill, static_cast<std::size_t>(n));
        const std::uint64_t tailStart = file_.length - std::min<std::uint64_t>(file_.tail.size(), file_.length);
        for (std::uint64_t at = std::max(pos_, tailStart); at < pos_ + n; ++at)
            out[at - pos_] = static_cast<unsigned char>(file_.tail[static_cast<std::size_t>(at - tailStart)]);
        pos_ += n;
        return static_cast<std::int64_t>(n);
    }
    // The reported size when first asked (as the file is opened), its real length after.
    bool facts(FileFacts& out) override {
        out.size = file_.reportedSize == UINT64_MAX || asked_ ? file_.length : file_.reportedSize;
        out.links = 1;
        asked_ = true;
        return true;
    }

private:
    const SyntheticFile& file_;
    std::uint64_t pos_ = 0;
    bool asked_ = false;
};

// A set of made-up files by path; paths not in it cannot be opened.
struct SyntheticFolder {
    std::map<std::wstring, SyntheticFile> files;

    // Adds a file and returns its entry, recorded with the file's length.
    MediaEntry add(const std::wstring& name, SyntheticFile file) {
        MediaEntry e;
        e.path = L"C:\\made-up\\" + name;
        e.name = name;
        e.size = file.length;
        e.kind = MediaKind::Video;
        files[e.path] = std::move(file);
        return e;
    }

    OpenByteSource opener() const {
        return [this](const std::wstring& path) -> std::unique_ptr<ByteSource> {
            auto found = files.find(path);
            if (found == files.end()) return nullptr;
            return std::make_unique<SyntheticSource>(found->second);
        };
    }

    AnalysisOptions options(unsigned threads = 2) const {
        AnalysisOptions o;
        o.hashThreads = threads;
        o.open = opener();
        return o;
    }
};
