/*
 * Feeds fixed strings to the two path helpers of the folder tree, the label shown for a path and
 * the joining of a parent with a child name, without a window or a disk.
 */
#include "catalog/folder_tree.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const wchar_t* path;
    const wchar_t* text;
};

TEST(FolderItemText, LastComponentOrWholePathForRoots) {
    // A label is empty just for the empty path; a path ending in a separator has no last component
    // and keeps its whole text.
    const TextCase cases[] = {
        {L"C:\\Users\\Ann\\Pictures", L"Pictures"},
        {L"C:\\Users\\Ann\\Pictures\\", L"C:\\Users\\Ann\\Pictures\\"},  // trailing separator
        {L"C:\\", L"C:\\"},                                              // drive root
        {L"C:/", L"C:/"},
        {L"C:", L"C:"},
        {L"C:photos", L"photos"},
        {L"\\\\server\\share", L"share"},
        {L"\\\\server\\share\\", L"\\\\server\\share\\"},
        {L"\\\\server", L"\\\\server"},
        {L"\\\\?\\C:\\very\\deep", L"deep"},
        {L"D:/mixed/Sep", L"Sep"},
        {L"plain", L"plain"},
        {L"Caf\u00e9 \u4e2d", L"Caf\u00e9 \u4e2d"},
        {L"", L""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(folderItemText(c.path), c.text);
}

TEST(JoinFolderPath, OneSeparatorBetween) {
    EXPECT_EQ(joinFolderPath(L"C:\\", L"Photos"), L"C:\\Photos");
    EXPECT_EQ(joinFolderPath(L"C:\\Media", L"Photos"), L"C:\\Media\\Photos");
    // The parent's own trailing slash, of either kind, serves as the separator.
    EXPECT_EQ(joinFolderPath(L"C:/Media/", L"Photos"), L"C:/Media/Photos");
    EXPECT_EQ(joinFolderPath(L"", L"Photos"), L"Photos");
}

}  // namespace
