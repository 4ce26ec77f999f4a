// Several names (hard links) of one file are that one file: deleting one of
// them frees nothing, so they never make a group of their own and never add to
// what could be reclaimed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "duplicates/duplicate_analysis.h"
#include "duplicates/group_members.h"
#include "duplicates/temp_files.h"

namespace {

class HardLinks : public ::testing::Test {
protected:
    TempFolder folder;
    std::vector<MediaEntry> entries;

    void add(const std::wstring& name, const std::string& bytes) { entries.push_back(folder.write(name, bytes)); }
    // Adds another name of the file of entry `of`.
    void link(const std::wstring& name, std::size_t of) {
        MediaEntry e = folder.entryFor(name, entries[of].size);
        std::error_code error;
        std::filesystem::create_directories(nativePath(e.path).parent_path(), error);
        std::filesystem::create_hard_link(nativePath(entries[of].path), nativePath(e.path), error);
        if (error) GTEST_SKIP() << "no hard links here: " << error.message();
        entries.push_back(e);
    }
    DuplicateResult run(DuplicateMode mode) { return analyzeDuplicates(entries, mode, 0); }
};

TEST_F(HardLinks, CountOnceInEveryHashMode) {
    const std::string x = randomBytes(150000, 31), y = randomBytes(150000, 32);
    add(L"one/a.jpg", x);  // 0
    link(L"two/a.jpg", 0);  // 1: same name in another folder
    add(L"three/c.jpg", x);  // 2: a real copy
    add(L"d.jpg", y);  // 3
    link(L"e.jpg", 3);  // 4: links only: no copies
    if (IsSkipped()) return;

    const DuplicateResult exact = run(DuplicateMode::ExactHash);
    EXPECT_EQ(membersOf(exact), (Members{{0, 2}}));
    EXPECT_EQ(exact.totalFiles, 2u);
    EXPECT_EQ(exact.reclaimableBytes, x.size());
    EXPECT_EQ(exact.skippedFiles, 0u);
    // The two a.jpg names match by name, but are one file.
    EXPECT_TRUE(run(DuplicateMode::ExactHashNameExt).groups.empty());
    // Size only opens no file and cannot tell.
    EXPECT_EQ(membersOf(run(DuplicateMode::SizeOnly)), (Members{{0, 1, 2, 3, 4}}));
}

TEST_F(HardLinks, TheFirstNameListedStays) {
    const std::string x = randomBytes(1000, 33);
    add(L"b/original.jpg", x);  // 0
    add(L"c/copy.jpg", x);      // 1
    link(L"a/link.jpg", 0);     // 2
    if (IsSkipped()) return;
    std::swap(entries[0], entries[2]);  // the link is listed first now
    EXPECT_EQ(membersOf(run(DuplicateMode::ExactHash)), (Members{{0, 1}}));
}

TEST_F(HardLinks, InABucketLargerThanOneTask) {
    // 20 copies and a further name of one of them, listed far from it (the
    // copies are read in several tasks and matched by hash), and a file with
    // a link of its own that is compared side by side with it.
    const std::size_t size = 65536 + 7;
    const std::string x = randomBytes(size, 34), y = randomBytes(size, 35);
    add(L"y.jpg", y);  // 0
    for (int i = 0; i < 20; ++i) add(L"x" + std::to_wstring(i) + L".jpg", x);  // 1..20
    link(L"x0-link.jpg", 1);  // 21
    link(L"y-link.jpg", 0);   // 22
    if (IsSkipped()) return;
    std::vector<std::uint64_t> copies;
    for (std::uint64_t i = 1; i <= 20; ++i) copies.push_back(i);
    for (unsigned threads : {1u, 2u}) {
        AnalysisOptions options;
        options.hashThreads = threads;
        const DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, nullptr);
        EXPECT_EQ(membersOf(r), (Members{copies}));
        EXPECT_EQ(r.reclaimableBytes, 19u * size);
    }
}

#ifdef _WIN32
// Links made on the Unix side before this executable runs under Wine, which
// shows them as ordinary files: the analysis must still see one file.
TEST(HardLinksFromUnix, WineGivesBothNamesOneIdentity) {
    const char* tree = std::getenv("ORVANE_TEST_UNIX_HARDLINKS");
    if (!tree || !*tree) GTEST_SKIP() << "no tree of Unix hard links was prepared (only under Wine)";
    std::wstring root;
    for (const char* c = tree; *c; ++c) root.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    auto entry = [&](const std::wstring& name) {
        MediaEntry e;
        e.path = root + L"\\" + name;
        e.size = 5000;
        e.kind = MediaKind::Image;
        return e;
    };
    std::vector<MediaEntry> entries{entry(L"a.jpg"), entry(L"sub\\a.jpg"), entry(L"copy.jpg"), entry(L"b.jpg"),
                                    entry(L"b-link.jpg")};

    FileIdentity ids[5];
    for (int i = 0; i < 5; ++i) {
        FileReader reader(entries[i].path);
        ASSERT_TRUE(reader.isOpen());
        FileFacts facts;
        ASSERT_TRUE(reader.facts(facts));
        EXPECT_EQ(facts.size, 5000u);
        EXPECT_EQ(facts.links, i == 2 ? 1u : 2u) << "links of entry " << i;
        ASSERT_TRUE(reader.identity(ids[i]));
    }
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_EQ(ids[3], ids[4]);
    EXPECT_NE(ids[0], ids[3]);

    const DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0);
    EXPECT_EQ(membersOf(r), (Members{{0, 2}}));
    EXPECT_EQ(r.reclaimableBytes, 5000u);
    EXPECT_TRUE(analyzeDuplicates(entries, DuplicateMode::ExactHashNameExt, 0).groups.empty());
}
#endif

}  // namespace
