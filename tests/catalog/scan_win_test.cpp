#include "catalog/scan_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <set>

#include "catalog/scan.h"
#include "catalog/scan_fixture.h"
#include "catalog/scan_test_hooks.h"

namespace {

using scantest::namesOf;
using scantest::ScratchTree;

TEST(LongPathPrefix, MakesAbsoluteExtendedLengthFolders) {
    wchar_t current[MAX_PATH * 4];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH * 4, current), 0u);
    std::wstring currentPrefix = std::wstring(L"\\\\?\\") + current;
    if (currentPrefix.back() != L'\\') currentPrefix += L'\\';
    struct Case {
        std::wstring folder;
        std::wstring prefix;
    };
    const Case cases[] = {
        {L"C:\\Photos", L"\\\\?\\C:\\Photos\\"},
        {L"C:\\Photos\\", L"\\\\?\\C:\\Photos\\"},
        {L"C:/Photos/2024", L"\\\\?\\C:\\Photos\\2024\\"},
        {L"C:\\Photos\\..\\Music", L"\\\\?\\C:\\Music\\"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\server\\share\\pics", L"\\\\?\\UNC\\server\\share\\pics\\"},
        {L"\\\\?\\C:\\odd name.", L"\\\\?\\C:\\odd name.\\"},  // taken literally
        {L"sub", currentPrefix + L"sub\\"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "folder " << testing::PrintToString(c.folder));
        EXPECT_EQ(longPathPrefix(c.folder), c.prefix);
    }
}

TEST(WindowsScan, DescendsIntoFoldersWhoseNamesEndInDotsOrSpaces) {
    // Such names only survive the listing calls in the extended-length form.
    ScratchTree tree;
    tree.makeDir(L"dots.");
    tree.makeFile(L"dots./in.jpg", 1);
    tree.makeDir(L"space ");
    tree.makeFile(L"space /in.png", 1);
    tree.makeDir(L"dots");  // what the cut name would reach instead
    tree.makeFile(L"dots/wrong.jpg", 1);
    std::set<std::wstring> paths;
    for (const MediaEntry& e : scanFolderRecursive(tree.root())) paths.insert(e.path);
    EXPECT_EQ(paths, (std::set<std::wstring>{tree.at(L"dots./in.jpg"), tree.at(L"space /in.png"),
                                              tree.at(L"dots/wrong.jpg")}));
}

// Links made on the Unix side (the test set-up does it before this executable runs
// under Wine): the way Wine lists them must still give the link rules and end loops.
TEST(WindowsScan, HandlesUnixLinksAsWineListsThem) {
    const char* tree = std::getenv("ORVANE_TEST_UNIX_LINKS");
    if (!tree || !*tree) GTEST_SKIP() << "no tree of Unix links was prepared (only under Wine)";
    std::wstring root;
    for (const char* c = tree; *c; ++c) root.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));

    std::set<std::wstring> links;
    for (const MediaEntry& e : scanFolderRecursive(root + L"\\links")) {
        EXPECT_TRUE(links.emplace(e.name()).second) << "listed twice";
        if (e.name() == L"link.png") {
            EXPECT_EQ(e.size, 321u);  // the target's size
        }
    }
    EXPECT_EQ(links, (std::set<std::wstring>{L"photo.png", L"link.png", L"inside.jpg"}));

    // Listed as a link, the loop is never entered; listed as a plain folder (as other
    // Wine versions and file systems do), the identity guard must stop it.
    for (bool linksAsFolders : {false, true}) {
        SCOPED_TRACE(linksAsFolders ? "links shown as folders" : "links shown as links");
        scanTestHooks().presentFolderLinksAsFolders = linksAsFolders;
        const std::vector<MediaEntry> loop = scanFolderRecursive(root + L"\\loop");
        scanTestHooks() = ScanTestHooks{};
        std::set<std::wstring> loopPaths;
        for (const MediaEntry& e : loop) loopPaths.insert(e.path);
        EXPECT_EQ(loopPaths, (std::set<std::wstring>{root + L"\\loop\\top.jpg", root + L"\\loop\\sub\\mid.png",
                                                      root + L"\\loop\\sub\\deep\\low.mp4"}));
        EXPECT_EQ(loop.size(), loopPaths.size());
    }
}

}  // namespace
