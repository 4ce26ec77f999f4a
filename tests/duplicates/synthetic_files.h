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
#include "common/file_reader.h"

// `length` bytes of `fill`, the last of them replaced by `tail`. The file tells
// `sizeAtOpen` as its size when it is opened and `sizeLater` afterwards (both
// the length unless set), as a file that changes while it is read does.
struct SyntheticFile {
    std::uint64_t length = 0;
    std::string tail;
    unsigned char fill = 0;
    std::uint64_t sizeAtOpen = UINT64_MAX;
    std::uint64_t sizeLater = UINT64_MAX;
};

class SyntheticSource final : public ByteSource {
public:
    explicit SyntheticSource(const SyntheticFile& file) : file_(file) {}
    std::int64_t read(std::uint64_t offset, void* buffer, std::size_t size) override {
        if (offset >= file_.length) return 0;
        const std::uint64_t n = std::min<std::uint64_t>(size, file_.length - offset);
        auto* out = static_cast<unsigned char*>(buffer);
        std::memset(out, file_.fill, static_cast<std::size_t>(n));
        const std::uint64_t tailStart = file_.length - std::min<std::uint64_t>(file_.tail.size(), file_.length);
        for (std::uint64_t at = std::max(offset, tailStart); at < offset + n; ++at)
            out[at - offset] = static_cast<unsigned char>(file_.tail[static_cast<std::size_t>(at - tailStart)]);
        return static_cast<std::int64_t>(n);
    }
    bool facts(FileFacts& out) override {
        const std::uint64_t told = asked_ ? file_.sizeLater : file_.sizeAtOpen;
        out.size = told == UINT64_MAX ? file_.length : told;
        out.links = 1;
        asked_ = true;
        return true;
    }

private:
    const SyntheticFile& file_;
    bool asked_ = false;
};

// A set of made-up files by path; paths not in it cannot be opened.
struct SyntheticFolder {
    std::map<std::wstring, SyntheticFile> files;

    // Adds a file and returns its entry, recorded with the file's length.
    MediaEntry add(const std::wstring& name, SyntheticFile file) {
        MediaEntry e;
        e.path = L"C:\\made-up\\" + name;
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
