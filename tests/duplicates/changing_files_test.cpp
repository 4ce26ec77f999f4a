// Files that change, vanish or cannot be read between the scan and the reading,
// or while they are read: never grouped with a file whose content they do not
// share, and counted as skipped.
#include <gtest/gtest.h>

#include "duplicates/duplicate_analysis.h"
#include "duplicates/group_members.h"
#include "duplicates/reference_analysis.h"
#include "duplicates/synthetic_files.h"
#include "duplicates/temp_files.h"

namespace {

TEST(ChangedSinceTheScan, LeftOutAndCounted) {
    TempFolder folder;
    const std::string a = randomBytes(100000, 4);
    std::vector<MediaEntry> entries;
    auto changed = [&](const std::wstring& name, const std::string& now) {
        entries.push_back(folder.write(name, now));
        entries.back().size = a.size();  // the size the scan saw
    };
    entries.push_back(folder.write(L"a1.jpg", a));         // 0
    entries.push_back(folder.entryFor(L"gone.jpg", a.size()));  // 1: deleted since the scan
    entries.push_back(folder.write(L"a2.jpg", a));         // 2
    changed(L"g1.jpg", a + "tail");                        // 3: grew...
    changed(L"g2.jpg", a + "tail");                        // 4: ...the same way as 3
    changed(L"s.jpg", a.substr(0, 500));                   // 5: shrank to a prefix of a
    changed(L"s2.jpg", a.substr(0, 65536));                // 6: shrank to one block of a
    entries.push_back(folder.write(L"r.jpg", a));          // 7: replaced by a copy of a
    std::string other = a;
    other[50000] ^= 1;
    entries.push_back(folder.write(L"o.jpg", other));      // 8: replaced by other bytes of the same size
    for (DuplicateMode mode : {DuplicateMode::ExactHash, DuplicateMode::ExactHashNameExt}) {
        const DuplicateResult r = analyzeDuplicates(entries, mode, 0);
        if (mode == DuplicateMode::ExactHash) {
            EXPECT_EQ(membersOf(r), (Members{{0, 2, 7}}));
            EXPECT_EQ(r.skippedFiles, 5u);
            EXPECT_EQ(membersOf(r), membersOf(reference::literalAnalyzeSizeChecked(entries, mode, 0)));
        } else {
            EXPECT_TRUE(r.groups.empty());  // every name differs: nothing is even opened
            EXPECT_EQ(r.skippedFiles, 0u);
        }
    }
    // Size only opens nothing and still sees the sizes of the scan.
    EXPECT_EQ(analyzeDuplicates(entries, DuplicateMode::SizeOnly, 0).skippedFiles, 0u);
}

TEST(ChangedWhileRead, LeftOutAndCounted) {
    // A file that still had the recorded size when it was opened but then grew
    // or shrank delivers more or fewer bytes than that size, or says so when
    // asked again.
    const std::uint64_t size = 3 * 65536 + 100;
    struct Case {
        const char* what;
        SyntheticFile file;
        bool copy;
    };
    const Case cases[] = {
        {"unchanged copy", {size, "end", 7}, true},
        {"grew while read", {size + 5, "end", 7, size}, false},
        {"grew by one byte while read", {size + 1, "end", 7, size}, false},
        {"grew after its end was read", {size, "end", 7, size, size + 5}, false},
        {"shrank while read", {size - 100, "end", 7, size}, false},
        {"shrank to a block boundary", {2 * 65536, "", 7, size}, false},
        {"shrank to nothing", {0, "", 7, size}, false},
        {"other size when opened", {size, "end", 7, size - 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticFolder folder;
        std::vector<MediaEntry> entries{folder.add(L"a.mp4", {size, "end", 7}), folder.add(L"b.mp4", {size, "end", 7})};
        entries.push_back(folder.add(L"c.mp4", c.file));
        entries.back().size = size;
        for (unsigned threads : {1u, 2u}) {
            const DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, folder.options(threads), nullptr);
            EXPECT_EQ(membersOf(r), (c.copy ? Members{{0, 1, 2}} : Members{{0, 1}}));
            EXPECT_EQ(r.skippedFiles, c.copy ? 0u : 1u);
        }
    }
}

TEST(ChangedWhileRead, TwoFilesChangedAlikeDoNotMatch) {
    // Both grew the same way after they were opened: their bytes are equal, but
    // neither is the file the scan saw, and they are in no group.
    const std::uint64_t size = 70000;
    SyntheticFolder folder;
    std::vector<MediaEntry> entries{folder.add(L"a.mp4", {size + 9, "grown", 1, size}),
                                    folder.add(L"b.mp4", {size + 9, "grown", 1, size})};
    for (MediaEntry& e : entries) e.size = size;
    const DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, folder.options(), nullptr);
    EXPECT_TRUE(r.groups.empty());
    EXPECT_EQ(r.skippedFiles, 2u);
}

}  // namespace
