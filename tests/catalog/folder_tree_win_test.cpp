// The folder tree against a real tree-view control and real folders.
#include "catalog/folder_tree_win.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/catalog_counters.h"
#include "catalog/scan_win.h"

namespace fs = std::filesystem;

namespace {

// Deletes a folder and everything below it; links are removed, not followed.
void removeTree(const std::wstring& extendedPath) {
    WIN32_FIND_DATAW found{};
    // The path comes in without a trailing backslash. Its extended-length form lets the recursion
    // pass MAX_PATH, which the tree of three hundred levels needs.
    HANDLE find = FindFirstFileW((extendedPath + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // A search reports these two entries as well; following ".." would climb out of the
            // test folder.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = extendedPath + L"\\" + name;
            // A read-only attribute would make the deletion fail. The folder and link bits tested
            // below come from the search result, so clearing the attributes here does not lose
            // them.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            // Recursing into a folder link would delete the files of its target, or run in circles
            // through loop/sub/deep/back. RemoveDirectoryW takes away the link itself; DeleteFileW
            // does not work on a directory link.
            if (folder && !link)
                removeTree(child);
            else if (folder)
                RemoveDirectoryW(child.c_str());
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &found));
        // Closed before the folder is removed, since an open search handle can keep the folder
        // alive.
        FindClose(find);
    }
    // Works on an empty folder only, so it has to come after the loop. A failure is not reported
    // here but shows up in TearDown's check that the test folder is gone.
    RemoveDirectoryW(extendedPath.c_str());
}

// Snapshot of one tree item: its label and its raw lParam. The lParam tells a placeholder
// (kPlaceholderMarker) and a released item (0) from an item that holds a path.
struct ItemView {
    std::wstring text;
    LPARAM data;
};

// Gives each test its own tree-view in a window that is never shown, its own temporary folder and
// its own counters. The number of live paths is noted before the test and compared after the
// release, so a leak in the tree code fails the test that caused it.
class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_TREEVIEW_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        tree_ = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0,
                                0, 300, 300, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(tree_, nullptr);

        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        // The process id keeps parallel runs apart, this number the tests within one process.
        static int testNumber = 0;
        root_ = fs::path(temp) / (L"orvane-tree-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++testNumber));
        fs::create_directories(root_);
        // Installed before any item is inserted, so that every path is counted, and before the
        // starting value is read from the same counters.
        catalogCounters() = &counters_;
        livePathsBefore_ = liveFolderItemPaths();
    }

    void TearDown() override {
        // gtest runs TearDown even when an ASSERT ended SetUp early, so either window may still be
        // null here.
        if (tree_) {
            // Has to happen while the control exists, because the paths are reached through its
            // items. A test that inserted nothing passes a null root item, which
            // releaseFolderItems accepts.
            releaseFolderItems(tree_, TreeView_GetRoot(tree_));
            EXPECT_EQ(liveFolderItemPaths(), livePathsBefore_) << "a folder path was leaked";
        }
        // The pointer leads to a member of this fixture and must not outlive it.
        catalogCounters() = nullptr;
        if (parent_) DestroyWindow(parent_);
        // Tests may leave paths beyond MAX_PATH behind, so the cleanup needs the extended form.
        // removeTree adds its own separators, hence the last backslash is cut off.
        std::wstring extended = longPathPrefix(root_.wstring());
        extended.pop_back();  // the prefix ends in a backslash
        removeTree(extended);
        EXPECT_FALSE(fs::exists(root_)) << "test folder left behind";
    }

    fs::path makeFolder(const fs::path& relative) {
        const fs::path full = root_ / relative;
        fs::create_directories(full);
        return full;
    }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // tree looks at it. Its folder must already exist.
    void makeFile(const fs::path& relative) { std::ofstream(root_ / relative) << "x"; }

    // Reads the direct children in the order of the control; TVI_ROOT gives the top-level items.
    // The placeholder is included, so an unexpanded folder yields one entry here.
    std::vector<ItemView> children(HTREEITEM item) const {
        std::vector<ItemView> result;
        for (HTREEITEM child = TreeView_GetChild(tree_, item); child; child = TreeView_GetNextSibling(tree_, child)) {
            wchar_t text[512] = {};
            TVITEMW query{};
            query.mask = TVIF_TEXT | TVIF_PARAM | TVIF_HANDLE;
            query.hItem = child;
            query.pszText = text;
            query.cchTextMax = 512;
            TreeView_GetItem(tree_, &query);
            result.push_back({text, query.lParam});
        }
        return result;
    }
    std::vector<std::wstring> childTexts(HTREEITEM item) const {
        std::vector<std::wstring> texts;
        for (const ItemView& child : children(item)) texts.push_back(child.text);
        return texts;
    }
    // Compares the last component of the stored path, not the label. A placeholder has no path and
    // is passed over; null means that no child has this name.
    HTREEITEM childNamed(HTREEITEM item, const std::wstring& name) const {
        for (HTREEITEM child = TreeView_GetChild(tree_, item); child; child = TreeView_GetNextSibling(tree_, child)) {
            const std::wstring* path = folderItemPath(tree_, child);
            if (path && fs::path(*path).filename() == name) return child;
        }
        return nullptr;
    }
    // The dummy child is what makes the control draw an expand button before the folder has been
    // listed. All three conditions matter: a single real subfolder also gives one child, but with
    // a label and a path.
    bool hasOnlyPlaceholder(HTREEITEM item) const {
        const auto kids = children(item);
        return kids.size() == 1 && kids[0].data == kPlaceholderMarker && kids[0].text.empty();
    }
    // The tree's counts, kept while the test's counters are installed.
    std::size_t liveFolderItemPaths() const { return counters_.liveFolderItemPaths; }
    std::size_t folderTreeItemsListed() const { return counters_.folderTreeItemsListed; }

    CatalogCounters counters_;
    HWND parent_ = nullptr;
    HWND tree_ = nullptr;
    fs::path root_;
    std::size_t livePathsBefore_ = 0;
};

TEST_F(FolderTreeTest, LevelsFillLazilyAndOnlyOnce) {
    makeFolder(L"Alpha\\Inner");
    makeFolder(L"Beta");
    makeFolder(L"Caf\u00e9 \u4e2d");
    makeFile(L"photo.jpg");
    makeFile(L"Beta\\song.mp3");
    const fs::path hidden = makeFolder(L".hidden");
    // Neither attribute may hide a folder from the tree: ".hidden" is expected among the children
    // below. removeTree resets the attributes before it deletes.
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

    HTREEITEM rootItem = insertFolderItem(tree_, TVI_ROOT, root_.wstring());
    ASSERT_NE(rootItem, nullptr);
    ASSERT_NE(folderItemPath(tree_, rootItem), nullptr);
    EXPECT_EQ(*folderItemPath(tree_, rootItem), root_.wstring());
    EXPECT_TRUE(hasOnlyPlaceholder(rootItem)) << "an unexpanded folder with subfolders shows only the placeholder";
    // The placeholder's lParam is a marker and not a pointer, so asking for its path must give
    // null instead of following it.
    EXPECT_EQ(folderItemPath(tree_, TreeView_GetChild(tree_, rootItem)), nullptr);

    expandFolderItem(tree_, rootItem);
    std::vector<std::wstring> texts = childTexts(rootItem);
    std::sort(texts.begin(), texts.end());  // listing order is the file system's
    // The two folders' files and photo.jpg are absent, and so is the placeholder, which the real
    // children have replaced.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L".hidden", L"Alpha", L"Beta", L"Caf\u00e9 \u4e2d"}));

    HTREEITEM alpha = childNamed(rootItem, L"Alpha");
    HTREEITEM beta = childNamed(rootItem, L"Beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(*folderItemPath(tree_, alpha), (root_ / L"Alpha").wstring());
    EXPECT_TRUE(hasOnlyPlaceholder(alpha));
    EXPECT_TRUE(children(beta).empty()) << "a folder with only files gets no expand button";

    // Collapsing and expanding again lists the same items, even after a folder was created.
    makeFolder(L"Gamma");
    TreeView_Expand(tree_, rootItem, TVE_COLLAPSE);
    expandFolderItem(tree_, rootItem);
    // Gamma would be the fifth child if the second expansion had read the disk again.
    EXPECT_EQ(children(rootItem).size(), 4u);

    expandFolderItem(tree_, alpha);
    EXPECT_EQ(childTexts(alpha), (std::vector<std::wstring>{L"Inner"}));
    expandFolderItem(tree_, beta);  // no children at all: nothing happens
    EXPECT_TRUE(children(beta).empty());
}

// A level's cost does not grow with the size of the folders in it: deciding whether a
// folder of 200,000 files gets an expand button reads a few hundred of them. A long
// folder without subfolders gets the button until it is expanded once.
TEST_F(FolderTreeTest, HugeFoldersKeepTheLevelsFast) {
    const char* prepared = std::getenv("ORVANE_TEST_BIG_FOLDER");
    // Leaves before any item is inserted; TearDown then releases an empty tree.
    if (!prepared || !*prepared) GTEST_SKIP() << "no folder of 200,000 files was prepared (needs Python)";
    const std::string parent(prepared);  // holds "big" (200,000 files and "sub") beside a stamp file

    // Widens the path char by char, which is right for ASCII, so the prepared folder needs an
    // ASCII path.
    HTREEITEM top = insertFolderItem(tree_, TVI_ROOT, std::wstring(parent.begin(), parent.end()));
    ASSERT_NE(top, nullptr);
    // Taken after the insertion, so that the entries read to decide about the top folder's own
    // button are not counted.
    const std::size_t before = folderTreeItemsListed();
    expandFolderItem(tree_, top);
    // Covers listing the top level and looking into "big" for a subfolder. Reading all of "big"
    // would add 200,000, so the bound holds only if that look stops early.
    EXPECT_LT(folderTreeItemsListed() - before, 1000u);
    HTREEITEM big = childNamed(top, L"big");
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(hasOnlyPlaceholder(big));
    expandFolderItem(tree_, big);  // the level itself is listed in full, once
    EXPECT_EQ(childTexts(big), (std::vector<std::wstring>{L"sub"}));

    makeFolder(L"Long");
    // More files than the look for a subfolder reads, so the question stays open and the button is
    // shown. The single file in "Short" is read to the end, which settles that there is no
    // subfolder.
    for (int i = 0; i < 400; ++i) makeFile(L"Long\\file" + std::to_wstring(i) + L".jpg");
    makeFolder(L"Short");
    makeFile(L"Short\\only.jpg");
    HTREEITEM longItem = insertFolderItem(tree_, TVI_ROOT, (root_ / L"Long").wstring());
    HTREEITEM shortItem = insertFolderItem(tree_, TVI_ROOT, (root_ / L"Short").wstring());
    ASSERT_TRUE(longItem && shortItem);
    EXPECT_TRUE(hasOnlyPlaceholder(longItem));
    EXPECT_TRUE(children(shortItem).empty());
    // Expanding lists the folder in full, finds no subfolder and takes the placeholder away
    // without putting anything in its place.
    expandFolderItem(tree_, longItem);
    EXPECT_TRUE(children(longItem).empty()) << "no folder turned up: the button goes";
}

// Three hundred levels deep: every level expands and the release walks them all.
TEST_F(FolderTreeTest, ThreeHundredLevelsDeep) {
    fs::path relative;
    for (int level = 0; level < 300; ++level) relative /= L"d";
    // Three hundred times "\d" adds 600 characters to the root, far beyond MAX_PATH, so the
    // folders have to be created through the extended form.
    std::wstring extended = longPathPrefix((root_ / relative).wstring());
    // In "\\?\C:\" the drive's backslash is at index 6, so the search from 7 finds the end of the
    // first folder name. Each further backslash gives a path one level longer. The prefix function
    // leaves a backslash at the end, which is why the deepest level is created too; folders that
    // exist already just fail to be created.
    for (std::size_t at = extended.find(L'\\', 7); at != std::wstring::npos; at = extended.find(L'\\', at + 1))
        CreateDirectoryW(extended.substr(0, at).c_str(), nullptr);
    HTREEITEM item = insertFolderItem(tree_, TVI_ROOT, root_.wstring());
    int depth = 0;
    // Each pass swaps the placeholder for the single child "d" and steps down into it. The deepest
    // folder has no subfolder and thus no placeholder, which ends the loop.
    while (item && hasOnlyPlaceholder(item)) {
        expandFolderItem(tree_, item);
        item = TreeView_GetChild(tree_, item);
        ++depth;
    }
    EXPECT_EQ(depth, 300);
    // One path for the root item and one for each of the 300 levels.
    EXPECT_EQ(liveFolderItemPaths(), livePathsBefore_ + 301);
}

TEST_F(FolderTreeTest, ReleaseFreesEachPathOnce) {
    makeFolder(L"A\\A1\\Deep");
    makeFolder(L"B");
    makeFolder(L"C");
    HTREEITEM first = insertFolderItem(tree_, TVI_ROOT, (root_ / L"A").wstring());
    HTREEITEM second = insertFolderItem(tree_, TVI_ROOT, (root_ / L"B").wstring());
    HTREEITEM third = insertFolderItem(tree_, TVI_ROOT, (root_ / L"C").wstring());
    ASSERT_TRUE(first && second && third);
    expandFolderItem(tree_, first);
    // A, B, C and A1, which the expansion added. Deep is not listed yet: A1 holds a placeholder,
    // which owns no path.
    EXPECT_EQ(liveFolderItemPaths(), livePathsBefore_ + 4);

    // From the second item: it and the ones after it, not the ones before.
    releaseFolderItems(tree_, second);
    EXPECT_NE(folderItemPath(tree_, first), nullptr);
    EXPECT_NE(folderItemPath(tree_, TreeView_GetChild(tree_, first)), nullptr);
    EXPECT_EQ(folderItemPath(tree_, second), nullptr);
    EXPECT_EQ(folderItemPath(tree_, third), nullptr);
    // B and C are released; A and A1 remain.
    EXPECT_EQ(liveFolderItemPaths(), livePathsBefore_ + 2);

    // From the first: descendants too; a second release is harmless.
    releaseFolderItems(tree_, first);
    releaseFolderItems(tree_, first);
    EXPECT_EQ(liveFolderItemPaths(), livePathsBefore_);
    // Released items stay in the control with their data set to 0, so the second release finds no
    // path to free again.
    for (const ItemView& item : children(TVI_ROOT)) EXPECT_EQ(item.data, 0);
    EXPECT_TRUE(hasOnlyPlaceholder(TreeView_GetChild(tree_, first))) << "placeholders stay";
    // An empty tree has a null root item, so null must be accepted; TearDown relies on it.
    releaseFolderItems(tree_, nullptr);
}

TEST_F(FolderTreeTest, MissingAndUnlistableFolders) {
    const std::wstring missing = (root_ / L"does-not-exist").wstring();
    EXPECT_FALSE(hasSubfolder(missing));
    // A folder that cannot be found still gets its item, just without an expand button.
    HTREEITEM item = insertFolderItem(tree_, TVI_ROOT, missing);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(children(item).empty());
    // Fills the level directly, without an expansion, to show that a failed listing adds nothing.
    populateFolderChildren(tree_, item, missing);
    EXPECT_TRUE(children(item).empty());

    makeFile(L"file.jpg");  // a file is not a folder to list
    EXPECT_FALSE(hasSubfolder((root_ / L"file.jpg").wstring()));
    EXPECT_EQ(folderItemPath(tree_, nullptr), nullptr);
}

TEST_F(FolderTreeTest, DriveRootShowsItsWholePath) {
    HTREEITEM drive = insertFolderItem(tree_, TVI_ROOT, L"C:\\");
    ASSERT_NE(drive, nullptr);
    // The root has no last component, so the label is the whole path.
    EXPECT_EQ(childTexts(TVI_ROOT), (std::vector<std::wstring>{L"C:\\"}));
    EXPECT_TRUE(hasOnlyPlaceholder(drive));  // C:\ always holds folders
}

TEST_F(FolderTreeTest, PathsLongerThanMaxPath) {
    fs::path deep;
    // Twelve names of 30 letters, from "aaa…" to "lll…", add 12 × 31 = 372 characters to the root.
    for (int i = 0; i < 12; ++i) deep /= std::wstring(30, wchar_t(L'a' + i));
    const fs::path full = root_ / deep;
    ASSERT_GT(full.wstring().size(), 300u);
    // The prefixed path already ends in a backslash, so the name can be appended directly.
    fs::create_directories(fs::path(longPathPrefix(full.wstring()) + L"Leaf"));

    // Handed over without the prefix: the tree functions have to cope with a long plain path
    // themselves.
    const std::wstring parentPath = full.wstring();
    EXPECT_TRUE(hasSubfolder(parentPath));
    HTREEITEM item = insertFolderItem(tree_, TVI_ROOT, parentPath);
    ASSERT_NE(item, nullptr);
    // The label is the twelfth name, made of 'a' + 11 = 'l'.
    EXPECT_EQ(childTexts(TVI_ROOT), (std::vector<std::wstring>{std::wstring(30, L'l')}));
    expandFolderItem(tree_, item);
    EXPECT_EQ(childTexts(item), (std::vector<std::wstring>{L"Leaf"}));
}

// The link tree of the catalog tests: links/ holds a folder "folder", a link to it
// "dirlink.jpg" and links to files; loop/sub/deep/back links back to loop/. Under Wine the
// build's Unix side makes it (ORVANE_TEST_UNIX_LINKS), as Wine cannot; elsewhere the test
// makes Windows links when it may.
std::optional<fs::path> linkTree(const fs::path& scratch) {
    if (const wchar_t* prepared = _wgetenv(L"ORVANE_TEST_UNIX_LINKS")) {
        // A prepared folder is taken only if its folder link can be seen; otherwise the links are
        // made below. It is not under the scratch folder, so TearDown leaves it alone.
        if (GetFileAttributesW((fs::path(prepared) / L"links\\dirlink.jpg").c_str()) != INVALID_FILE_ATTRIBUTES)
            return fs::path(prepared);
    }
    fs::create_directories(scratch / L"links\\folder");
    fs::create_directories(scratch / L"loop\\sub\\deep");
    std::ofstream(scratch / L"links\\data.bin") << "x";
    // Lets an account without the symbolic link privilege create links when Windows is in
    // developer mode.
    const DWORD unprivileged = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    const DWORD folderLink = SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged;
    const fs::path links = scratch / L"links";
    // The first link decides whether the test can run at all. Besides the return value, the link
    // must also be visible afterwards; if not, nullopt makes the caller skip.
    if (!CreateSymbolicLinkW((links / L"dirlink.jpg").c_str(), (links / L"folder").c_str(), folderLink) ||
        GetFileAttributesW((links / L"dirlink.jpg").c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    CreateSymbolicLinkW((links / L"link.png").c_str(), (links / L"data.bin").c_str(), unprivileged);
    CreateSymbolicLinkW((links / L"broken.jpg").c_str(), (links / L"gone.jpg").c_str(), unprivileged);
    // Closes the circle: below "back" come sub, deep and back again, without end.
    CreateSymbolicLinkW((scratch / L"loop\\sub\\deep\\back").c_str(), (scratch / L"loop").c_str(), folderLink);
    return scratch;
}

TEST_F(FolderTreeTest, LinksAreJudgedByTheirTarget) {
    const std::optional<fs::path> tree = linkTree(root_);
    if (!tree) GTEST_SKIP() << "no symbolic links available here";

    HTREEITEM links = insertFolderItem(tree_, TVI_ROOT, (*tree / L"links").wstring());
    ASSERT_NE(links, nullptr);
    expandFolderItem(tree_, links);
    std::vector<std::wstring> texts = childTexts(links);
    std::sort(texts.begin(), texts.end());
    // dirlink.jpg counts as a folder although its name looks like a picture's, because its target
    // is one.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"dirlink.jpg", L"folder"})) << "links to files are not folders";

    // A link whose target has subfolders gets an expand button; a loop only unfolds as far
    // as the user expands it.
    HTREEITEM deep = insertFolderItem(tree_, TVI_ROOT, (*tree / L"loop\\sub\\deep").wstring());
    ASSERT_NE(deep, nullptr);
    expandFolderItem(tree_, deep);
    ASSERT_EQ(childTexts(deep), (std::vector<std::wstring>{L"back"}));
    HTREEITEM back = TreeView_GetChild(tree_, deep);
    // The target, loop, holds "sub", which is enough for a button. Only this one level is looked
    // at, so the circle does no harm.
    EXPECT_TRUE(hasOnlyPlaceholder(back));
    expandFolderItem(tree_, back);
    EXPECT_EQ(childTexts(back), (std::vector<std::wstring>{L"sub"}));
}

}  // namespace
