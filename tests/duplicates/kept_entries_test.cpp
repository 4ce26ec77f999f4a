/*
 * Tests the flags that say which entries lie below a keep folder, and whether those flags still
 * answer for the present state. Each test builds entries from bare paths, works the flags out
 * under a number that stands for the state of the entries, then asks for the fit with the same or
 * changed folders and numbers. An erase has to carry flags and number forward together.
 */
#include "duplicates/kept_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<MediaEntry> entriesAt(const std::vector<std::wstring>& paths) {
    std::vector<MediaEntry> entries;
    for (const std::wstring& path : paths) entries.push_back({path, 10, 0, MediaKind::Image});
    return entries;
}

std::vector<bool> flags(const KeptEntries& kept, std::size_t count) {
    std::vector<bool> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(isKeptEntry(kept, i));
    return out;
}

KeepFolders folders(const std::vector<std::wstring>& paths) {
    KeepFolders keep;
    for (const std::wstring& path : paths) EXPECT_FALSE(addKeepFolder(keep, path).refused);
    return keep;
}

TEST(KeptEntries, FlagTheFilesBelowAKeepFolderAsPathsCompare) {
    const std::vector<MediaEntry> entries = entriesAt({L"C:\\Archive\\a.jpg", L"C:\\Archive2\\b.jpg",
                                                       L"c:/archive/sub/c.jpg", L"C:\\m\\d.jpg", L"relative\\e.jpg"});
    // Other letter case and a trailing backslash must still match entries 0 and 2, while Archive2
    // shares only its first letters with the folder and stays unflagged.
    const KeepFolders keep = folders({L"C:\\ARCHIVE\\"});
    const KeptEntries kept = keptEntriesOf(entries, keep, 7);
    EXPECT_EQ(flags(kept, 6), (std::vector<bool>{true, false, true, false, false, false}));  // past the end: no
    EXPECT_TRUE(keptEntriesFit(kept, keep, 7));
    EXPECT_FALSE(keptEntriesFit(kept, keep, 8)) << "the entries changed";
    EXPECT_FALSE(keptEntriesFit(kept, folders({L"C:\\Archive", L"C:\\m"}), 7)) << "a folder was added";
    EXPECT_FALSE(keptEntriesFit(kept, folders({L"C:\\m"}), 7)) << "another folder";
    EXPECT_FALSE(keptEntriesFit(KeptEntries{}, KeepFolders{}, 0)) << "never worked out";
    EXPECT_EQ(flags(keptEntriesOf(entries, KeepFolders{}, 7), 5), std::vector<bool>(5, false));
}

TEST(KeptEntries, FollowAnEraseOfTheEntriesTheyAnswer) {
    const std::vector<MediaEntry> entries = entriesAt({L"C:\\k\\0.jpg", L"C:\\m\\1.jpg", L"C:\\k\\2.jpg",
                                                       L"C:\\m\\3.jpg", L"C:\\k\\4.jpg"});
    const KeepFolders keep = folders({L"C:\\k"});
    KeptEntries kept = keptEntriesOf(entries, keep, 3);
    // Removed positions as the delete hands them over: ascending, past the end ignored.
    eraseFromKeptEntries(kept, {1, 2, 9}, 3, 4);
    EXPECT_TRUE(keptEntriesFit(kept, keep, 4));
    // Positions 0, 3 and 4 survive and become 0, 1 and 2, which gives yes, no, yes; index 3 is now
    // past the end.
    EXPECT_EQ(flags(kept, 4), (std::vector<bool>{true, false, true, false}));

    // Flags of other entries than those erased from are dropped, not shifted.
    eraseFromKeptEntries(kept, {0}, 3, 5);
    // The flags stand at number 4 by now, so an erase that starts from 3 does not concern them.
    EXPECT_FALSE(keptEntriesFit(kept, keep, 5));
    EXPECT_FALSE(isKeptEntry(kept, 0));
}

}  // namespace
