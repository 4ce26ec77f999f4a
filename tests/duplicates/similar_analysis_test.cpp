// Similar pictures from hashes given by the test: which entries take part, how the
// groups are built, sized and ordered, and what is left out and counted.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "duplicates/duplicate_analysis.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/group_members.h"
#include "duplicates/picture_hash.h"
#include "duplicates/result_after_removal.h"
#include "duplicates/similar_analysis.h"

namespace {

MediaEntry picture(const std::wstring& name, std::uint64_t size, MediaKind kind = MediaKind::Image) {
    MediaEntry e;
    e.path = L"pics/" + name;
    e.size = size;
    e.kind = kind;
    return e;
}

// Hashes by path; a missing path cannot be decoded, "throws" breaks the decoder.
struct FakePictures {
    std::map<std::wstring, std::uint64_t> hashes;
    std::mutex mutex;
    std::set<std::wstring> asked;
    PictureHasher hasher() {
        return [this](const std::wstring& path) -> std::optional<std::uint64_t> {
            {
                std::lock_guard<std::mutex> lock(mutex);
                asked.insert(path);
            }
            if (path == L"pics/throws.jpg") throw std::runtime_error("bad picture");
            const auto found = hashes.find(path);
            if (found == hashes.end()) return std::nullopt;
            return found->second;
        };
    }
};

constexpr std::uint64_t kBeach = 0x5A5A5A5A12345678ull;
constexpr std::uint64_t kDog = 0x0F0F0F0FF0F0F0F0ull;

TEST(SimilarPictures, GroupsSizesOrderAndLeftOutPictures) {
    const std::vector<MediaEntry> entries = {
        picture(L"beach.jpg", 5000),                      // 0
        picture(L"dog.jpg", 9000),                        // 1
        picture(L"beach-small.jpg", 1200),                // 2: 3 bits from beach
        picture(L"clip.mp4", 5000, MediaKind::Video),     // 3: not a picture
        picture(L"broken.jpg", 700),                      // 4: cannot be decoded
        picture(L"beach.png", 8000),                      // 5: 8 bits from beach
        picture(L"dog-copy.jpg", 9000),                   // 6: byte-identical copy of dog
        picture(L"stranger.jpg", 4000),                   // 7: far from all
        picture(L"throws.jpg", 100),                      // 8: the decoder fails
        picture(L"beach-far.jpg", 3000),                  // 9: 9 bits from beach, 6 from beach-small
    };
    FakePictures fake;
    fake.hashes = {{L"pics/beach.jpg", kBeach},
                   {L"pics/dog.jpg", kDog},
                   {L"pics/beach-small.jpg", kBeach ^ 0x7},
                   {L"pics/clip.mp4", kBeach},
                   {L"pics/beach.png", kBeach ^ 0xFF00},
                   {L"pics/dog-copy.jpg", kDog},
                   {L"pics/stranger.jpg", ~kBeach},
                   {L"pics/beach-far.jpg", kBeach ^ 0x1FF}};
    DuplicateProgress progress;
    AnalysisOptions options;
    options.hashPicture = fake.hasher();
    options.progress = &progress;
    const DuplicateResult result = analyzeDuplicates(entries, DuplicateMode::SimilarPictures, 0, options, nullptr);

    // beach-far joins through beach-small (a connected set); the larger file size first.
    EXPECT_EQ(membersOf(result), (Members{{1, 6}, {0, 2, 5, 9}}));
    EXPECT_EQ(result.groups[0].fileSize, 9000u);
    EXPECT_EQ(result.groups[1].fileSize, 8000u);  // the largest member, not the first
    EXPECT_EQ(result.totalFiles, 6u);
    EXPECT_EQ(result.reclaimableBytes, 9000u + (5000u + 1200u + 3000u));
    EXPECT_EQ(result.skippedFiles, 2u);  // broken and throws
    EXPECT_EQ(fake.asked.count(L"pics/clip.mp4"), 0u);  // videos are never opened
    EXPECT_EQ(progress.picturesToHash.load(), 9u);
    EXPECT_EQ(progress.picturesHashed.load(), 9u);
}

TEST(SimilarPictures, MinimumSizeOneThreadOrManyAndNothingToDo) {
    std::vector<MediaEntry> entries;
    FakePictures fake;
    for (int i = 0; i < 40; ++i) {
        entries.push_back(picture(L"p" + std::to_wstring(i) + L".jpg", 100 + i));
        fake.hashes[entries.back().path] = (i % 2 ? kBeach : kDog) ^ (std::uint64_t{1} << i);
    }
    for (unsigned threads : {0u, 1u, 2u, 8u}) {
        SimilarOptions options{threads, fake.hasher(), nullptr};
        const DuplicateResult result = analyzeSimilarPictures(entries, 120, options);
        ASSERT_EQ(result.groups.size(), 2u) << threads;
        EXPECT_EQ(result.groups[0].members.front(), 21u);  // the odd ones from 21 on: largest file 139
        EXPECT_EQ(result.groups[0].members.size(), 10u);
        EXPECT_EQ(result.groups[1].members.front(), 20u);
        EXPECT_EQ(result.totalFiles, 20u);
    }
    EXPECT_TRUE(analyzeSimilarPictures({}, 0, SimilarOptions{2, fake.hasher(), nullptr}).groups.empty());
    // Without a hasher nothing can be decoded: every picture is left out.
    const DuplicateResult none = analyzeSimilarPictures(entries, 0, SimilarOptions{});
    EXPECT_TRUE(none.groups.empty());
    EXPECT_EQ(none.skippedFiles, 40u);
}

TEST(SimilarPictures, GroupFiguresShowTheLargestFileAndTheRest) {
    const std::vector<MediaEntry> entries = {picture(L"a.jpg", 300), picture(L"b.jpg", 1000), picture(L"c.png", 2500)};
    const GroupFigures figures = groupFigures(DuplicateGroup{{0, 1, 2}, 2500}, entries);
    EXPECT_EQ(figures.fileSize, 2500u);
    EXPECT_EQ(figures.reclaimable, 1300u);
    EXPECT_STREQ(duplicateModeText(DuplicateMode::SimilarPictures), L"Similar pictures");
}

}  // namespace

namespace {

TEST(SimilarPictures, AResultAfterRemovalTakesTheLargestFileLeft) {
    const std::vector<MediaEntry> entries = {picture(L"a.jpg", 100), picture(L"b.png", 300), picture(L"c.jpg", 200),
                                             picture(L"d.jpg", 50)};
    for (const DuplicateMode mode : {DuplicateMode::SimilarPictures, DuplicateMode::ExactHash}) {
        DuplicateState state;
        state.dupMode = mode;
        state.dupResult.groups = {{{0, 1, 2, 3}, 300}};
        removeFilesFromResult(state, {1}, {}, &entries);  // the largest picture went
        ASSERT_EQ(state.dupResult.groups.size(), 1u);
        EXPECT_EQ(state.dupResult.groups[0].members, (std::vector<std::uint64_t>{0, 1, 2}));
        if (mode == DuplicateMode::SimilarPictures) {
            EXPECT_EQ(state.dupResult.groups[0].fileSize, 200u);
            EXPECT_EQ(state.dupResult.reclaimableBytes, 150u);
        } else {  // equal files: the size they all have
            EXPECT_EQ(state.dupResult.groups[0].fileSize, 300u);
            EXPECT_EQ(state.dupResult.reclaimableBytes, 600u);
        }
    }
}

}  // namespace
