// The details store against a plain map of the same reads: lookups, replacements, erases
// that shift positions, copies, and what it costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <map>
#include <random>
#include <vector>

#include "catalog/details_store.h"
#include "catalog/file_details.h"

namespace {

MediaDetails detailsNumbered(std::uint64_t n) {
    MediaDetails d;
    d.width = static_cast<std::uint32_t>(n * 7 + 1);
    d.height = static_cast<std::uint32_t>(n * 3 + 2);
    d.lengthMs = n % 3 == 0 ? 0x7FFFFFFFu : static_cast<std::uint32_t>(n);
    d.takenIsWallClock = n % 2 == 0;
    d.taken = -static_cast<std::int64_t>(n) * 0x100000001LL;  // both halves, and negative
    return d;
}

bool same(const MediaDetails& a, const MediaDetails& b) {
    return a.width == b.width && a.height == b.height && a.lengthMs == b.lengthMs &&
           a.takenIsWallClock == b.takenIsWallClock && a.taken == b.taken;
}

using Model = std::map<std::uint64_t, MediaDetails>;  // read positions; empty details = nothing found

void expectMatches(const DetailsStore& store, const Model& model, std::uint64_t upTo) {
    for (std::uint64_t p = 0; p < upTo; ++p) {
        const auto it = model.find(p);
        ASSERT_EQ(store.isRead(p), it != model.end()) << p;
        ASSERT_TRUE(same(store.at(p), it != model.end() ? it->second : MediaDetails{})) << p;
    }
    EXPECT_EQ(store.readCount(), model.size());
}

// The model after the entries at erased (ascending) went: the reads behind move forward.
Model afterErasing(const Model& model, const std::vector<std::uint64_t>& erased) {
    Model after;
    for (const auto& [p, d] : model) {
        const auto before = std::lower_bound(erased.begin(), erased.end(), p);
        if (before != erased.end() && *before == p) continue;
        after[p - static_cast<std::uint64_t>(before - erased.begin())] = d;
    }
    return after;
}

}  // namespace

TEST(DetailsStore, MatchesAMapThroughPutsReplacementsAndErases) {
    std::mt19937_64 random(7);
    DetailsStore store;
    Model model;
    const std::uint64_t positions = 1000;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 700; ++i) {
            const std::uint64_t p = random() % positions;
            // A third of the reads find nothing: they are read but hold no details.
            const MediaDetails d = random() % 3 == 0 ? MediaDetails{} : detailsNumbered(random() % 100000);
            store.put(p, d);
            model[p] = d;
        }
        expectMatches(store, model, positions + 70);

        std::vector<std::uint64_t> erased;
        for (std::uint64_t p = 0; p < positions; ++p)
            if (random() % 9 == 0) erased.push_back(p);
        erased.push_back(positions + 500);  // past every read: ignored
        store.erase(erased);
        model = afterErasing(model, erased);
        expectMatches(store, model, positions + 70);

        const DetailsStore copy = store;  // a copy is whole and independent
        store.put(3, detailsNumbered(5));
        expectMatches(copy, model, positions + 70);
        model[3] = detailsNumbered(5);
    }
}

// A few erased positions in a large store: most blocks hold none and move whole, by
// shifts of every kind (within a word, across two, by whole words), beside blocks that
// hold one, in stores read densely, sparsely, and with gaps of unread blocks.
TEST(DetailsStore, FewErasesShiftEveryBlockBehindThem) {
    const std::vector<std::vector<std::uint64_t>> erases = {
        {0}, {1}, {63}, {64}, {65}, {999}, {2047}, {3, 4, 5}, {10, 700, 1500}, {100, 1900},
    };
    std::vector<std::uint64_t> wholeWord;  // 64 in a row: the blocks behind move by a whole word
    for (std::uint64_t p = 128; p < 192; ++p) wholeWord.push_back(p);
    std::vector<std::uint64_t> twoWords = wholeWord;  // and 130 in a row, across three blocks
    for (std::uint64_t p = 192; p < 258; ++p) twoWords.push_back(p);
    const std::uint64_t positions = 2048;
    std::mt19937_64 random(11);
    for (int density : {1, 3, 50}) {  // every position read, a third of them, one in fifty
        for (std::vector<std::uint64_t> erased : erases) {
            for (int variant = 0; variant < 3; ++variant) {
                if (variant == 1) erased = wholeWord;
                if (variant == 2) erased = twoWords;
                DetailsStore store;
                Model model;
                for (std::uint64_t p = 0; p < positions; ++p) {
                    if (random() % density != 0 || (p >= 512 && p < 1024 && density == 3)) continue;  // a gap
                    const MediaDetails d = random() % 4 == 0 ? MediaDetails{} : detailsNumbered(p);
                    store.put(p, d);
                    model[p] = d;
                }
                store.erase(erased);
                const Model after = afterErasing(model, erased);
                SCOPED_TRACE("density " + std::to_string(density) + ", first erased " + std::to_string(erased[0]) +
                             ", " + std::to_string(erased.size()) + " erased");
                expectMatches(store, after, positions + 70);
                EXPECT_LE(store.bytesHeld(), positions / 64 * 24 + after.size() * 20 + 24);
            }
        }
    }
}

TEST(DetailsStore, CostsNothingUnreadAndAtMost24BytesARead) {
    DetailsStore store;
    EXPECT_EQ(store.bytesHeld(), 0u);
    EXPECT_FALSE(store.isRead(123456789));
    EXPECT_TRUE(store.at(123456789).empty());

    const std::uint64_t count = 100000;
    for (std::uint64_t p = 0; p < count; ++p) store.put(p, detailsNumbered(p));
    EXPECT_LE(store.bytesHeld(), count * 24);
    // Reads that found nothing cost only their bits.
    DetailsStore nothing;
    for (std::uint64_t p = 0; p < count; ++p) nothing.put(p, MediaDetails{});
    EXPECT_LE(nothing.bytesHeld(), count);
}

TEST(DetailsStore, SharedCopiesOnlyWhileAWorkerHoldsIt) {
    SharedDetails shared;
    EXPECT_EQ(shared.get().readCount(), 0u);
    shared.edit().put(1, detailsNumbered(1));
    const std::shared_ptr<const DetailsStore> held = shared.share();
    shared.edit().put(2, detailsNumbered(2));
    EXPECT_FALSE(held->isRead(2));  // the worker's store never changes under it
    EXPECT_TRUE(shared.get().isRead(1));
    EXPECT_TRUE(shared.get().isRead(2));
}

TEST(FileDetails, ReadFromFilesShortAndLongAndNothingForOtherKindsOrMissingFiles) {
    // A bitmap's header, then padding: shorter than the head read first, and longer.
    auto bitmap = [](std::uint32_t width, std::uint32_t height, std::size_t bytes) {
        std::string b = "BM";
        for (std::uint32_t v : {54u, 0u, 54u, 40u, width, height})
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        b.resize(bytes, '\0');
        return b;
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvane-file-details";
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        std::string bytes;
        MediaKind kind;
        std::uint32_t width, height;
    } files[] = {
        {"short.bmp", bitmap(640, 480, 54), MediaKind::Image, 640, 480},
        {"long.bmp", bitmap(17, 9, 200000), MediaKind::Image, 17, 9},
        {"exact.bmp", bitmap(3, 2, 64 * 1024), MediaKind::Image, 3, 2},
        {"cut.bmp", bitmap(640, 480, 54).substr(0, 20), MediaKind::Image, 0, 0},
        {"empty.jpg", "", MediaKind::Image, 0, 0},
        {"other.bmp", bitmap(640, 480, 54), MediaKind::Other, 0, 0},  // never opened
    };
    for (const auto& f : files) {
        const std::filesystem::path path = folder / f.name;
        std::ofstream(path, std::ios::binary).write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        const MediaDetails d = readFileDetails(path.wstring(), f.kind);
        EXPECT_EQ(d.width, f.width) << f.name;
        EXPECT_EQ(d.height, f.height) << f.name;
    }
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(readFileDetails(L"no such file.jpg", MediaKind::Image).empty());
}
