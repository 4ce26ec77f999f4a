// Similar pictures from hashes given by the test: which entries take part, how the
// groups are built (turns included), sized and ordered, and what is left out and
// counted; and on the hashes of drawn pictures, turned copies and mirror images.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include "common/background_priority.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/group_members.h"
#include "duplicates/picture_hash.h"
#include "duplicates/result_after_removal.h"
#include "duplicates/similar_analysis.h"
#include "support/picture_scene.h"

namespace {

MediaEntry picture(const std::wstring& name, std::uint64_t size, MediaKind kind = MediaKind::Image) {
    MediaEntry e;
    e.path = L"pics/" + name;
    e.size = size;
    e.kind = kind;
    return e;
}

// The hashes of a picture whose turns look like no other picture's: each turn half the
// bits away from the picture and from every hash near it.
TurnHashes unturned(std::uint64_t hash) {
    return {hash, hash ^ 0xFFFFFFFF00000000ull, hash ^ 0x00000000FFFFFFFFull, hash ^ 0xFFFF0000FFFF0000ull};
}

// Hashes by path; a missing path cannot be decoded, "throws" breaks the decoder.
struct FakePictures {
    std::map<std::wstring, TurnHashes> hashes;
    std::mutex mutex;
    std::set<std::wstring> asked;
    PictureHasher hasher() {
        return [this](const std::wstring& path) -> std::optional<TurnHashes> {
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
    fake.hashes = {{L"pics/beach.jpg", unturned(kBeach)},
                   {L"pics/dog.jpg", unturned(kDog)},
                   {L"pics/beach-small.jpg", unturned(kBeach ^ 0x7)},
                   {L"pics/clip.mp4", unturned(kBeach)},
                   {L"pics/beach.png", unturned(kBeach ^ 0xFF00)},
                   {L"pics/dog-copy.jpg", unturned(kDog)},
                   {L"pics/stranger.jpg", unturned(~kBeach)},
                   {L"pics/beach-far.jpg", unturned(kBeach ^ 0x1FF)}};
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
        fake.hashes[entries.back().path] = unturned((i % 2 ? kBeach : kDog) ^ (std::uint64_t{1} << i));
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

TEST(SimilarPictures, HelpersStandAsTheWorkerBelowTheWindow) {
    std::vector<MediaEntry> entries;
    for (int i = 0; i < 24; ++i) entries.push_back(picture(L"p" + std::to_wstring(i) + L".jpg", 100));
    std::mutex mutex;
    std::set<std::thread::id> threads;
    int notBelow = 0;
    // A decode that takes a while, so that every helper gets pictures of its own.
    PictureHasher slow = [&](const std::wstring&) -> std::optional<TurnHashes> {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        if (!belowUserInterface()) ++notBelow;
        return unturned(kBeach);
    };
    std::thread worker([&] {
        runBelowUserInterface();
        analyzeSimilarPictures(entries, 0, SimilarOptions{4, slow, nullptr});
    });
    worker.join();
    EXPECT_GT(threads.size(), 1u);
    EXPECT_EQ(notBelow, 0);
}

TEST(SimilarPictures, AHashAsItIsNearATurnOfAnotherJoinsEitherWayRound) {
    std::mt19937_64 random(4);
    const auto far = [&] { return TurnHashes{random(), random(), random(), random()}; };
    const TurnHashes a = far();
    TurnHashes b = far(), c = far(), d = far(), e = far();
    b[0] = a[2] ^ 0x3;           // b as it is: a turned by 180 degrees
    c[3] = a[0] ^ 0x1F;          // c turned by 270 degrees: a as it is
    d[1] = a[1] ^ 0x1;           // d and a look alike turned, neither as it is: apart
    e[2] = a[0] ^ 0xFF8000000ull;  // e turned by 180 degrees is 9 bits from a: too far
    const std::vector<MediaEntry> entries = {picture(L"a.jpg", 10), picture(L"b.jpg", 10), picture(L"c.jpg", 10),
                                             picture(L"d.jpg", 10), picture(L"e.jpg", 10)};
    FakePictures fake;
    fake.hashes = {{L"pics/a.jpg", a}, {L"pics/b.jpg", b}, {L"pics/c.jpg", c}, {L"pics/d.jpg", d}, {L"pics/e.jpg", e}};
    const DuplicateResult result = analyzeSimilarPictures(entries, 0, SimilarOptions{2, fake.hasher(), nullptr});
    EXPECT_EQ(membersOf(result), (Members{{0, 1, 2}}));
}

// A drawn scene reduced to its grey square as the hash sees it (luminance of 32 x 32
// pixels), with sensor-like noise of its own.
GreySquare greySquare(const scene::Scene& scene, const scene::Where& where, const scene::Value& value,
                      unsigned noiseSeed) {
    const std::vector<std::uint8_t> rgb = scene::drawRgb(scene, kHashSide, kHashSide, where, value, 3, noiseSeed);
    GreySquare grey{};
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<float>(0.299 * rgb[i * 3] + 0.587 * rgb[i * 3 + 1] + 0.114 * rgb[i * 3 + 2]);
    return grey;
}

GreySquare turnedClockwise(const GreySquare& grey) {
    GreySquare out{};
    for (int y = 0; y < kHashSide; ++y)
        for (int x = 0; x < kHashSide; ++x)
            out[static_cast<std::size_t>(x * kHashSide + kHashSide - 1 - y)] =
                grey[static_cast<std::size_t>(y * kHashSide + x)];
    return out;
}

TEST(SimilarPictures, CopiesTurnedInTheirPixelsJoinTheirOriginalAndMirrorImagesDoNot) {
    // Two scenes, each with copies turned by 90, 180 and 270 degrees (a little brighter,
    // with noise of their own), a mirror image and that mirror image turned (a mirror
    // along a diagonal); two unrelated pictures.
    std::vector<MediaEntry> entries;
    FakePictures fake;
    const auto add = [&](const std::wstring& name, const GreySquare& grey) {
        entries.push_back(picture(name, 1000));
        fake.hashes[entries.back().path] = perceptualHashTurns(grey);
    };
    for (unsigned seed : {21u, 22u}) {
        const scene::Scene scene(seed);
        const std::wstring name = L"s" + std::to_wstring(seed);
        add(name + L".jpg", greySquare(scene, {}, {}, seed));
        for (int k = 1; k < 4; ++k) {
            GreySquare copy = greySquare(scene, {}, [](double v) { return v * 1.06; }, seed + 10u * k);
            for (int q = 0; q < k; ++q) copy = turnedClockwise(copy);
            add(name + L"-turned" + std::to_wstring(90 * k) + L".jpg", copy);
        }
        add(name + L"-mirror.jpg", greySquare(scene, scene::mirrored(), {}, seed));
        add(name + L"-mirror-turned.jpg", turnedClockwise(greySquare(scene, scene::mirrored(), {}, seed)));
    }
    add(L"other1.jpg", greySquare(scene::Scene(31), {}, {}, 1));
    add(L"other2.jpg", turnedClockwise(greySquare(scene::Scene(32), {}, {}, 1)));
    const DuplicateResult result = analyzeSimilarPictures(entries, 0, SimilarOptions{2, fake.hasher(), nullptr});
    // The mirror images are a group of their own: one is the other turned.
    EXPECT_EQ(membersOf(result), (Members{{0, 1, 2, 3}, {6, 7, 8, 9}, {4, 5}, {10, 11}}));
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
