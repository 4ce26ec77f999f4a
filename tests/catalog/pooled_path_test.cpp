#include "catalog/pooled_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "catalog/entry_list.h"

namespace {

// Texts of every length class: empty, short, enough of them to fill several blocks, and
// some long enough to get a block of their own.
std::vector<std::wstring> sampleTexts() {
    std::vector<std::wstring> texts{L"", L"a", L"C:\\x.jpg"};
    for (int i = 0; i < 3000; ++i)
        texts.push_back(L"C:\\media\\folder " + std::to_wstring(i % 17) + L"\\IMG_" + std::to_wstring(i) +
                        std::wstring(static_cast<std::size_t>(i % 40), L'x') + L".JPG");
    texts.push_back(std::wstring(8190, L'y'));   // about where a path gets its own block
    texts.push_back(std::wstring(40000, L'z'));  // longer than a whole shared block
    return texts;
}

void expectSameTexts(const std::vector<PooledPath>& paths, const std::vector<std::wstring>& texts) {
    ASSERT_EQ(paths.size(), texts.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ASSERT_EQ(paths[i].size(), texts[i].size()) << i;
        ASSERT_EQ(paths[i].view(), texts[i]) << i;
        ASSERT_EQ(paths[i].c_str()[texts[i].size()], L'\0') << i;
    }
}

TEST(PooledPath, KeepsItsTextThroughCopiesMovesAndTheOriginalsGoing) {
    const std::vector<std::wstring> texts = sampleTexts();
    std::vector<PooledPath> copies;
    std::vector<PooledPath> moved;
    {
        std::vector<PooledPath> made(texts.begin(), texts.end());
        copies = made;
        for (PooledPath& path : made) moved.push_back(std::move(path));
        for (const PooledPath& path : made) EXPECT_TRUE(path.empty());
    }
    expectSameTexts(copies, texts);
    expectSameTexts(moved, texts);

    // Assignment over a held path, to itself, and from plain text.
    copies[5] = copies[6];
    copies[7] = copies[7];
    PooledPath& self = copies[8];
    self = std::move(self);
    copies[9] = std::wstring(L"D:\\other.png");
    EXPECT_EQ(copies[5], texts[6]);
    EXPECT_EQ(copies[7], texts[7]);
    EXPECT_EQ(copies[8], texts[8]);
    EXPECT_EQ(copies[9], L"D:\\other.png");
    EXPECT_EQ(moved[6], texts[6]);
}

TEST(PooledPath, GivesEveryBlockBackWithItsLastPath) {
    // The block being filled stays for the next paths; every other block goes with the
    // last path in it. The texts fill several blocks.
    constexpr std::size_t kBlockBytes = 64 * 1024;
    const std::vector<std::wstring> texts = sampleTexts();
    const std::size_t before = pooledPathBytes();
    std::vector<PooledPath> paths(texts.begin(), texts.end());
    EXPECT_GT(pooledPathBytes(), before + 4 * kBlockBytes);
    std::vector<PooledPath> kept{paths[10], paths.back()};
    paths.clear();
    EXPECT_GT(pooledPathBytes(), before + texts.back().size() * sizeof(wchar_t));
    EXPECT_EQ(kept[0], texts[10]);
    EXPECT_EQ(kept[1], texts.back());
    kept.clear();
    EXPECT_LE(pooledPathBytes(), before + kBlockBytes);
}

TEST(PooledPath, ListsSharedWithOtherThreadsKeepTheirPaths) {
    // Entries made by a scan's thread, shared with workers that read and drop them while
    // the list here is changed (a copy of its own) and erased from.
    const std::vector<std::wstring> texts = sampleTexts();
    EntryList list;
    std::thread([&] {
        std::vector<MediaEntry> scanned;
        for (const std::wstring& text : texts) scanned.push_back({text, text.size(), 0, MediaKind::Image});
        list = std::move(scanned);
    }).join();

    std::vector<std::thread> workers;
    std::vector<int> mismatches(4, 0);
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([w, &mismatches, &texts, shared = list.share()] {
            std::vector<MediaEntry> own(*shared);  // copies, dropped on this thread
            for (std::size_t i = 0; i < own.size(); ++i)
                if (own[i].path != texts[i] || (*shared)[i].path.size() != texts[i].size()) ++mismatches[w];
        });
    std::vector<MediaEntry>& edited = list.edit();
    edited.erase(edited.begin() + 3, edited.begin() + 1000);
    edited.push_back({L"C:\\new.jpg", 1, 2, MediaKind::Image});
    for (std::thread& worker : workers) worker.join();

    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    ASSERT_EQ(list.size(), texts.size() - 997 + 1);
    EXPECT_EQ(list[2].path, texts[2]);
    EXPECT_EQ(list[3].path, texts[1000]);
    EXPECT_EQ(list[list.size() - 2].path, texts.back());
    EXPECT_EQ(list[list.size() - 1].path, L"C:\\new.jpg");
}

TEST(PooledPath, ComparesAsTheWideStringWould) {
    const std::wstring texts[] = {L"", L"a", L"A", L"ab", L"b", L"C:\\x\\a.jpg", L"C:\\x\\a.jpg2",
                                  L"\u00e9", L"\uffff", L"z\u0100"};
    for (const std::wstring& a : texts)
        for (const std::wstring& b : texts) {
            SCOPED_TRACE(testing::Message() << a.size() << " " << b.size());
            const PooledPath pa(a), pb(b);
            EXPECT_EQ(pa == pb, a == b);
            EXPECT_EQ(pa == b, a == b);
            EXPECT_EQ(pa == b.c_str(), a == b);
            EXPECT_EQ(pa != b, a != b);
            EXPECT_EQ(pa < pb, a < b);
            EXPECT_EQ(pa < b, a < b);
            EXPECT_EQ(b < pa, b < a);
            EXPECT_EQ(std::hash<PooledPath>()(pa), std::hash<std::wstring_view>()(a));
        }
}

}  // namespace
