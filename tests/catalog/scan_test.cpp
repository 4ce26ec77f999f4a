#include "catalog/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <stdexcept>

#include "catalog/scan_fixture.h"
#include "catalog/scan_test_hooks.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using scantest::namesOf;
using scantest::ScratchTree;

#ifdef _WIN32
constexpr wchar_t kSep = L'\\';
#else
constexpr wchar_t kSep = L'/';
#endif

// Every test leaves the seams as it found them, even when an assertion fails.
class ScanTest : public testing::Test {
protected:
    void TearDown() override { scanTestHooks() = ScanTestHooks{}; }
    ScratchTree tree;
};

std::multiset<std::wstring> pathSet(const std::vector<MediaEntry>& entries) {
    std::multiset<std::wstring> paths;
    for (const MediaEntry& e : entries) paths.insert(e.path);
    return paths;
}

std::wstring folderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(kSep)); }

// Depth-first: once the walk has left a folder's subtree it never returns to it, so
// the entries below any folder form one unbroken run.
void expectDepthFirst(const std::vector<MediaEntry>& entries) {
    std::map<std::wstring, std::pair<std::size_t, std::size_t>> span;  // folder -> first, last index
    std::map<std::wstring, std::size_t> count;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::wstring folder = folderOf(entries[i].path); folder.find(kSep) != std::wstring::npos;
             folder = folderOf(folder)) {
            auto [it, fresh] = span.try_emplace(folder, i, i);
            if (!fresh) it->second.second = i;
            ++count[folder];
        }
    }
    for (const auto& [folder, range] : span)
        EXPECT_EQ(range.second - range.first + 1, count[folder]) << "entries below a folder are split";
}

TEST_F(ScanTest, FlatListsTheFolderItselfRecursiveEverythingDepthFirst) {
    tree.makeFile(L"a.jpg", 10);
    tree.makeFile(L"notes.txt", 5);
    tree.makeDir(L"sub");
    tree.makeFile(L"sub/b.png", 20);
    tree.makeDir(L"sub/deeper");
    tree.makeFile(L"sub/deeper/c.mp4", 30);
    tree.makeFile(L"sub/deeper/d.wav", 31);
    tree.makeDir(L"sub/empty");
    tree.makeDir(L"other");
    tree.makeFile(L"other/e.flac", 40);
    tree.makeFile(L"z.mp3", 50);

    const std::vector<MediaEntry> flat = scanFolderFlat(tree.root());
    EXPECT_EQ(pathSet(flat), (std::multiset<std::wstring>{tree.at(L"a.jpg"), tree.at(L"z.mp3")}));

    const std::vector<MediaEntry> all = scanFolderRecursive(tree.root());
    EXPECT_EQ(pathSet(all), (std::multiset<std::wstring>{tree.at(L"a.jpg"), tree.at(L"z.mp3"), tree.at(L"sub/b.png"),
                                                         tree.at(L"sub/deeper/c.mp4"), tree.at(L"sub/deeper/d.wav"),
                                                         tree.at(L"other/e.flac")}));
    expectDepthFirst(all);

    // A folder holding only subfolders is empty when scanned flat.
    EXPECT_TRUE(scanFolderFlat(tree.at(L"sub/empty")).empty());
    EXPECT_EQ(namesOf(scanFolderRecursive(tree.at(L"other"))), std::vector<std::wstring>{L"e.flac"});
}

TEST_F(ScanTest, KeepsTheListingOrderWithinAFolder) {
    for (const wchar_t* name : {L"m.jpg", L"b.png", L"x.mp3", L"a.mkv", L"q.bmp", L"c.webp", L"k.aac"})
        tree.makeFile(name, 1);
    std::vector<std::wstring> listed;
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(tree.root())))
        listed.push_back(item.path().filename().wstring());
    EXPECT_EQ(namesOf(scanFolderFlat(tree.root())), listed);
}

TEST_F(ScanTest, FillsEveryFieldFromTheFile) {
    tree.makeDir(L"Trip");
    tree.makeFile(L"Trip/IMG_0001.JPG", 4096);
    tree.setModified(L"Trip/IMG_0001.JPG", 1700000000, 500000000);
    tree.makeFile(L"Trip/empty.mp3", 0);
    tree.setModified(L"Trip/empty.mp3", 946684800, 0);  // 2000-01-01

    std::vector<MediaEntry> entries = scanFolderRecursive(tree.root());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name() < b.name(); });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, tree.at(L"Trip/IMG_0001.JPG"));
    EXPECT_EQ(entries[0].name(), L"IMG_0001.JPG");
    EXPECT_EQ(entries[0].size, 4096u);
    EXPECT_EQ(entries[0].modified, 133444736005000000LL);  // Windows ticks of 2023-11-14 22:13:20.5 UTC
    EXPECT_EQ(entries[0].kind, MediaKind::Image);
    EXPECT_EQ(entries[1].name(), L"empty.mp3");
    EXPECT_EQ(entries[1].size, 0u);
    EXPECT_EQ(entries[1].modified, 125911584000000000LL);
    EXPECT_EQ(entries[1].kind, MediaKind::Audio);
}

TEST_F(ScanTest, JoinsWithOneSeparatorEvenAfterATrailingOne) {
    tree.makeFile(L"a.png", 1);
    const std::vector<MediaEntry> entries = scanFolderFlat(tree.root() + kSep);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, tree.at(L"a.png"));
}

TEST_F(ScanTest, DecidesOddNamesByTheExtensionRule) {
    struct NameCase {
        const wchar_t* name;
        bool entry;
    };
    const NameCase cases[] = {
        {L"Caf\u00E9.jpg", true},
        {L"Stra\u00DFe.png", true},
        {L"\u65E5\u672C.mp4", true},
        {L"\U0001F600.mp3", true},  // outside the basic plane: a surrogate pair in UTF-16
        {L"many.dots.in.name.wav", true},
        {L".hidden.png", true},
        {L"UPPER.JPEG", true},
        {L"holiday.jpg.zip", false},
        {L".jpg", false},
        {L"movie.", false},
        {L"photo.jpg.", false},
        {L"photo.jpg..", false},
        {L"noext", false},
        {L"a.gif", false},
    };
    std::set<std::wstring> expected;
    for (const NameCase& c : cases) {
        tree.makeFile(c.name, 3);
        if (c.entry) expected.insert(c.name);
    }
    tree.makeDir(L"Pictures.jpg");  // a folder is never an entry, whatever its name
    const std::vector<std::wstring> names = namesOf(scanFolderFlat(tree.root()));
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size());
    for (const MediaEntry& e : scanFolderFlat(tree.root())) EXPECT_EQ(e.path, tree.at(std::wstring(e.name())));
}

TEST_F(ScanTest, ReturnsNothingForFoldersThatAreNotThere) {
    tree.makeFile(L"file.jpg", 1);
    for (const std::wstring& folder : {tree.at(L"missing"), tree.at(L"file.jpg"), tree.at(L"missing/deeper"),
                                       std::wstring()}) {
        SCOPED_TRACE(testing::Message() << "folder " << testing::PrintToString(folder));
        EXPECT_TRUE(scanFolderFlat(folder).empty());
        EXPECT_TRUE(scanFolderRecursive(folder).empty());
    }
}

TEST_F(ScanTest, DescendsIntoHiddenFolders) {
    tree.makeDir(L".cache");
    tree.makeFile(L".cache/seen.png", 1);
    tree.makeDir(L"Hidden");
    tree.makeFile(L"Hidden/also.png", 1);
#ifdef _WIN32
    SetFileAttributesW(tree.at(L"Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
#endif
    const std::vector<std::wstring> names = namesOf(scanFolderRecursive(tree.root()));
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()), (std::set<std::wstring>{L"seen.png", L"also.png"}));
}

TEST_F(ScanTest, ScansPathsBeyondTheOldLengthLimit) {
    std::wstring relative;
    for (int i = 0; i < 12; ++i) {
        relative += (i ? L"/" : L"") + std::wstring(L"a rather long folder name ") + std::to_wstring(i);
        tree.makeDir(relative);
    }
    const std::wstring file = relative + L"/deep photo.jpg";
    tree.makeFile(file, 7);
    tree.makeFile(relative + L"/deep notes.txt", 7);
    ASSERT_GT(tree.at(file).size(), 300u);

    const std::vector<MediaEntry> all = scanFolderRecursive(tree.root());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].path, tree.at(file));
    EXPECT_EQ(all[0].size, 7u);
    // Starting there works as well.
    EXPECT_EQ(namesOf(scanFolderFlat(tree.at(relative))), std::vector<std::wstring>{L"deep photo.jpg"});
}

TEST_F(ScanTest, TakesLinksByTheirOwnNameAndTheTargetsData) {
    tree.makeFile(L"data.bin", 321);
    tree.setModified(L"data.bin", 1500000000, 0);
    tree.makeFile(L"photo.png", 11);
    tree.makeDir(L"folder");
    tree.makeFile(L"folder/inside.jpg", 1);
    if (!tree.makeLink(L"link.png", L"data.bin", false)) GTEST_SKIP() << "symbolic links cannot be created here";
    ASSERT_TRUE(tree.makeLink(L"link.bin", L"photo.png", false));
    ASSERT_TRUE(tree.makeLink(L"broken.jpg", L"gone.jpg", false));
    ASSERT_TRUE(tree.makeLink(L"dirlink.jpg", L"folder", true));

    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "flat");
        std::vector<MediaEntry> entries = recursive ? scanFolderRecursive(tree.root()) : scanFolderFlat(tree.root());
        std::map<std::wstring, MediaEntry> byName;
        for (MediaEntry& e : entries) byName.emplace(e.name(), e);
        EXPECT_EQ(byName.size(), entries.size());
        EXPECT_EQ(byName.count(L"link.bin"), 0u);
        EXPECT_EQ(byName.count(L"broken.jpg"), 0u);
        EXPECT_EQ(byName.count(L"dirlink.jpg"), 0u);
        ASSERT_EQ(byName.count(L"link.png"), 1u);
        const MediaEntry& link = byName[L"link.png"];
        EXPECT_EQ(link.path, tree.at(L"link.png"));
        EXPECT_EQ(link.kind, MediaKind::Image);
        EXPECT_EQ(link.size, 321u);
        EXPECT_EQ(link.modified, 1500000000LL * 10000000LL + 116444736000000000LL);
        // The folder behind dirlink.jpg is listed once, under its own name only.
        EXPECT_EQ(entries.size(), recursive ? 3u : 2u);  // photo.png, link.png (+ folder/inside.jpg)
    }
}

TEST_F(ScanTest, EndsALinkLoopWithoutListingAnythingTwice) {
    tree.makeFile(L"top.jpg", 1);
    tree.makeDir(L"sub");
    tree.makeFile(L"sub/mid.png", 1);
    tree.makeDir(L"sub/deep");
    tree.makeFile(L"sub/deep/low.mp4", 1);
    if (!tree.makeLink(L"sub/deep/back", L"../..", true)) GTEST_SKIP() << "symbolic links cannot be created here";
    const std::multiset<std::wstring> expected{tree.at(L"top.jpg"), tree.at(L"sub/mid.png"),
                                               tree.at(L"sub/deep/low.mp4")};

    EXPECT_EQ(pathSet(scanFolderRecursive(tree.root())), expected);
    // Where the file system shows the link as a plain folder, the walk's identity
    // guard has to notice that it leads back to a folder being listed.
    scanTestHooks().presentFolderLinksAsFolders = true;
    EXPECT_EQ(pathSet(scanFolderRecursive(tree.root())), expected);
    // Starting below the loop: the link leads above the start, so that part is listed
    // once through the link, and the loop closes when it reaches the start again.
    const std::vector<MediaEntry> fromSub = scanFolderRecursive(tree.at(L"sub"));
    EXPECT_EQ(pathSet(fromSub).count(tree.at(L"sub/deep/back/top.jpg")), 1u);
    EXPECT_EQ(fromSub.size(), 3u);
}

TEST_F(ScanTest, TreatsRefusedOrVanishedFoldersAsEmpty) {
    tree.makeFile(L"keep.jpg", 1);
    for (const wchar_t* folder : {L"locked", L"gone", L"fine"}) {
        tree.makeDir(folder);
        tree.makeFile(std::wstring(folder) + L"/x.png", 1);
        tree.makeDir(std::wstring(folder) + L"/inner");
        tree.makeFile(std::wstring(folder) + L"/inner/y.png", 1);
    }
    const std::wstring locked = tree.at(L"locked");
    const std::wstring gone = tree.at(L"gone");
    // The refusal is injected (tests may run with rights that ignore permissions);
    // the vanishing is real: the folder is deleted just before the walk opens it.
    scanTestHooks().folderFault = [&](std::wstring_view folder) {
        if (folder == locked) return FolderFault{OpenStatus::AccessDenied, std::nullopt};
        if (folder == gone) tree.remove(L"gone");
        return FolderFault{};
    };
    const std::multiset<std::wstring> expected{tree.at(L"keep.jpg"), tree.at(L"fine/x.png"), tree.at(L"fine/inner/y.png")};
    EXPECT_EQ(pathSet(scanFolderRecursive(tree.root())), expected);

    // A start folder that refuses access is an empty scan, without complaint.
    EXPECT_TRUE(scanFolderRecursive(locked).empty());
    EXPECT_TRUE(scanFolderFlat(locked).empty());
}

TEST_F(ScanTest, KeepsWhatAListingGaveBeforeItBrokeOff) {
    tree.makeDir(L"shaky");
    for (const wchar_t* name : {L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}) tree.makeFile(std::wstring(L"shaky/") + name, 1);
    tree.makeDir(L"shaky/inner");
    tree.makeFile(L"shaky/inner/in.png", 1);
    tree.makeDir(L"after");
    tree.makeFile(L"after/a.png", 1);
    tree.makeFile(L"root.mp3", 1);
    const std::wstring shaky = tree.at(L"shaky");
    scanTestHooks().folderFault = [&](std::wstring_view folder) {
        return folder == shaky ? FolderFault{OpenStatus::Opened, std::size_t{2}} : FolderFault{};
    };
    const std::vector<MediaEntry> entries = scanFolderRecursive(tree.root());
    std::size_t fromShaky = 0;
    for (const MediaEntry& e : entries)
        if (e.path.rfind(shaky + kSep, 0) == 0) ++fromShaky;
    EXPECT_LE(fromShaky, 2u);  // what came before the break (a folder item may be one of the two)
    const std::multiset<std::wstring> paths = pathSet(entries);
    EXPECT_EQ(paths.count(tree.at(L"after/a.png")), 1u);
    EXPECT_EQ(paths.count(tree.at(L"root.mp3")), 1u);
    EXPECT_EQ(entries.size(), fromShaky + 2);
}

// Names of every kind the file system allows, each listed, named and joined exactly.
TEST_F(ScanTest, KeepsNamesOfEveryCharacterClass) {
    std::vector<std::wstring> names = {
        L"-rf leading dash.jpg",      L"100% done.png",         L"a;b;c.mp3",
        L"Tom & Jerry.mp4",           L"it's mine.jpg",         L"  two leading blanks.png",
        L"\u200Fright-to-left mark.jpg", L"\u05E9\u05DC\u05D5\u05DD.png", L"e\u0301 combining.jpg",
        L"\u00E9 precomposed.jpg",     L"smile \U0001F600 twice \U0001F600.mp4",
        L"{braces} [brackets] (parens) #hash @at !bang ~tilde ^caret `tick` =eq +plus ,comma.wav",
    };
#ifndef _WIN32
    // Characters only other systems allow in names.
    for (const wchar_t* name : {L"quote\"d.jpg", L"what?.png", L"star*.mp3", L"pipe|d.jpg", L"<angle>.png"})
        names.push_back(name);
#endif
    for (const std::wstring& name : names) tree.makeFile(name, 5);
    // Folders whose names end in blanks or dots hold entries too; such file names never
    // end in a media extension, so they are never entries themselves.
    tree.makeDir(L"ends in dot.");
    tree.makeFile(L"ends in dot./inside.jpg", 1);
    tree.makeDir(L"ends in blank ");
    tree.makeFile(L"ends in blank /inside.png", 1);
    tree.makeFile(L"trailing blank.jpg ", 1);

    std::multiset<std::wstring> expected;
    for (const std::wstring& name : names) expected.insert(tree.at(name));
    expected.insert(tree.at(L"ends in dot./inside.jpg"));
    expected.insert(tree.at(L"ends in blank /inside.png"));
    const std::vector<MediaEntry> entries = scanFolderRecursive(tree.root());
    EXPECT_EQ(pathSet(entries), expected);
    for (const MediaEntry& e : entries) {
        EXPECT_EQ(e.path.substr(e.path.size() - e.name().size()), e.name());
        EXPECT_NE(e.kind, MediaKind::Other);
    }
}

// A scan that is no longer the newest gives up at the next folder, or within a long
// one, and hands back nothing; the newest scan runs to its end.
TEST_F(ScanTest, StopsEarlyOnceANewerScanExists) {
    for (const wchar_t* folder : {L"a", L"b", L"c", L"d"}) {
        tree.makeDir(folder);
        tree.makeFile(std::wstring(folder) + L"/x.jpg", 1);
    }
    std::atomic<std::uint64_t> newest{7};
    const ScanStop stop{&newest, 7};
    EXPECT_EQ(scanFolderRecursive(tree.root(), stop).size(), 4u);
    EXPECT_EQ(scanFolderFlat(tree.at(L"a"), stop).size(), 1u);

    int opened = 0;
    scanTestHooks().folderFault = [&](std::wstring_view) {
        if (++opened == 2) newest = 8;  // a newer scan starts while the first subfolder opens
        return FolderFault{};
    };
    EXPECT_TRUE(scanFolderRecursive(tree.root(), stop).empty());
    EXPECT_EQ(opened, 2);  // the root and the one subfolder; nothing after the request

    // Already stale when it starts: nothing is opened at all.
    opened = 0;
    EXPECT_TRUE(scanFolderRecursive(tree.root(), stop).empty());
    EXPECT_EQ(opened, 0);

    // Within one long folder the walk notices it too.
    ScratchTree longFolder;
    for (int i = 0; i < 1500; ++i) longFolder.makeFile(L"photo" + std::to_wstring(i) + L".jpg", 1);
    newest = 7;
    scanTestHooks().folderFault = [&](std::wstring_view) {
        newest = 9;
        return FolderFault{};
    };
    EXPECT_TRUE(scanFolderFlat(longFolder.root(), stop).empty());
}

// Neither depth nor breadth exhausts anything: the walk keeps its own stack of folders.
TEST_F(ScanTest, WalksThreeHundredLevelsDeepAndTwoHundredThousandFilesWide) {
    std::wstring relative;
    std::multiset<std::wstring> expected;
    for (int level = 0; level < 300; ++level) {
        relative += level ? L"/d" : L"d";
        tree.makeDir(relative);
        const std::wstring file = relative + L"/level" + std::to_wstring(level) + L".jpg";
        tree.makeFile(file, 1);
        expected.insert(tree.at(file));
    }
    const std::vector<MediaEntry> deep = scanFolderRecursive(tree.root());
    EXPECT_EQ(pathSet(deep), expected);
    expectDepthFirst(deep);

    const std::wstring big = scantest::bigFolder();
    const std::vector<MediaEntry> flat = scanFolderFlat(big);
    EXPECT_EQ(flat.size(), scantest::kBigFolderFiles / 4 * 3);
    const std::vector<MediaEntry> all = scanFolderRecursive(big);
    EXPECT_EQ(all.size(), flat.size() + 1);  // and sub/IMG_000000.jpg
    std::set<std::wstring> distinct;
    for (const MediaEntry& e : all) distinct.insert(e.path);
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_EQ(distinct.count(big + kSep + L"IMG_199998.jpg"), 1u);
    EXPECT_EQ(distinct.count(big + kSep + L"notes_199999.txt"), 0u);
}

// Sizes beyond 32 bits come through whole (sparse files: no disk is filled).
TEST_F(ScanTest, ReadsSizesBeyondFourGibibytes) {
    const std::uint64_t sizes[] = {0xFFFFFFFFull, 0x100000000ull, 5ull * 1024 * 1024 * 1024 + 123, 0x1234567890ull};
    std::map<std::wstring, std::uint64_t> expected;
    for (std::uint64_t size : sizes) {
        const std::wstring name = L"huge" + std::to_wstring(size) + L".mp4";
        tree.makeSparseFile(name, size);
        expected[name] = size;
    }
    std::map<std::wstring, std::uint64_t> found;
    for (const MediaEntry& e : scanFolderFlat(tree.root())) found[std::wstring(e.name())] = e.size;
    EXPECT_EQ(found, expected);
}

TEST_F(ScanTest, LetsAFailureInsideTheWalkReachTheCaller) {
    tree.makeFile(L"a.jpg", 1);
    scanTestHooks().folderFault = [](std::wstring_view) -> FolderFault { throw std::runtime_error("injected"); };
    EXPECT_THROW(scanFolderRecursive(tree.root()), std::runtime_error);
}

}  // namespace
