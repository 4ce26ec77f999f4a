// The progress an analysis publishes while it reads.
#include <gtest/gtest.h>

#include <mutex>

#include "duplicates/duplicate_analysis.h"
#include "duplicates/synthetic_files.h"

namespace {

struct Seen {
    std::uint64_t toRead;
    std::uint64_t read;
};

// Records the published figures at every read the analysis makes.
class WatchedSource final : public ByteSource {
public:
    WatchedSource(std::unique_ptr<ByteSource> inner, const DuplicateProgress& progress, std::vector<Seen>& seen,
                  std::mutex& lock)
        : inner_(std::move(inner)), progress_(progress), seen_(seen), lock_(lock) {}
    std::int64_t read(std::uint64_t offset, void* buffer, std::size_t size) override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            seen_.push_back({progress_.bytesToRead.load(), progress_.bytesRead.load()});
        }
        return inner_->read(offset, buffer, size);
    }
    bool facts(FileFacts& out) override { return inner_->facts(out); }

private:
    std::unique_ptr<ByteSource> inner_;
    const DuplicateProgress& progress_;
    std::vector<Seen>& seen_;
    std::mutex& lock_;
};

TEST(AnalysisProgress, CountsUpToWhatHadToBeRead) {
    const std::uint64_t size = 10 * 65536 + 5;
    SyntheticFolder folder;
    std::vector<MediaEntry> entries{
        folder.add(L"a1.mp4", {size, "same"}),
        folder.add(L"a2.mp4", {size, "same"}),
        folder.add(L"first.mp4", {size, "", 1}),      // parts from the others in the first block
        folder.add(L"unique.mp4", {size + 1, "x"}),   // no other file of its size: never read
    };
    MediaEntry gone = entries[0];
    gone.path = gone.path.str() + L".gone";  // cannot be opened
    entries.push_back(gone);

    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        DuplicateProgress progress;
        std::vector<Seen> seen;
        std::mutex lock;
        AnalysisOptions options = folder.options(threads);
        const OpenByteSource real = options.open;
        options.open = [&](const std::wstring& path) -> std::unique_ptr<ByteSource> {
            std::unique_ptr<ByteSource> source = real(path);
            if (!source) return nullptr;
            return std::make_unique<WatchedSource>(std::move(source), progress, seen, lock);
        };
        options.progress = &progress;
        AnalysisStats stats;
        const DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, &stats);
        ASSERT_EQ(r.groups.size(), 1u);

        // Known before the first byte is read: at most the four files of one size.
        ASSERT_FALSE(seen.empty());
        EXPECT_GT(seen.front().toRead, 0u);
        EXPECT_LE(seen.front().toRead, 4 * size);
        EXPECT_EQ(seen.front().read, 0u);
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_GE(seen[i].read, seen[i - 1].read);
            EXPECT_LE(seen[i].toRead, seen[i - 1].toRead);
        }
        // In the end it has read what it said, and no more than it read.
        EXPECT_EQ(progress.bytesRead.load(), stats.bytesRead);
        EXPECT_EQ(progress.bytesToRead.load(), stats.bytesRead);
        EXPECT_EQ(stats.bytesRead, 2 * size + 65536);
    }

    DuplicateProgress sizeOnly;
    AnalysisOptions options = folder.options();
    options.progress = &sizeOnly;
    analyzeDuplicates(entries, DuplicateMode::SizeOnly, 0, options, nullptr);
    EXPECT_EQ(sizeOnly.bytesToRead.load(), 0u);
    EXPECT_EQ(sizeOnly.bytesRead.load(), 0u);
}

}  // namespace
