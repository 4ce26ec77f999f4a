// The path rules of keep folders: which files lie below one, and the list the user edits.
#include "duplicates/keep_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Text for failure messages only: each code unit from 0x80 up becomes one '?', so different paths
// can come out alike and the result must not be compared.
std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The paths come in list order and with their stored spelling, so comparing the result checks both
// as well as the content.
std::vector<std::wstring> pathsOf(const KeepFolders& keep) {
    std::vector<std::wstring> paths;
    for (const KeepFolder& folder : keep.folders) paths.push_back(folder.path);
    return paths;
}

// Builds the list through addKeepFolder, so it obeys the same rules as one the user edits. A
// refused path fails the test but the loop goes on without it. Dropped folders are not checked:
// naming a folder after one inside it leaves only the outer one.
KeepFolders foldersOf(std::initializer_list<const wchar_t*> paths) {
    KeepFolders keep;
    for (const wchar_t* path : paths) EXPECT_FALSE(addKeepFolder(keep, path).refused) << narrow(path);
    return keep;
}

TEST(PathKey, OneFormForEveryWayOfWritingAFolder) {
    const struct {
        const wchar_t* path;
        const wchar_t* key;
    } cases[] = {
        {L"C:\\Photos", L"c:\\photos"},
        {L"C:\\Photos\\", L"c:\\photos"},
        {L"c:/PHOTOS//2019/", L"c:\\photos\\2019"},
        {L"\\\\?\\C:\\Photos\\", L"c:\\photos"},
        {L"\\\\.\\C:\\Photos", L"c:\\photos"},
        {L"\\\\?\\UNC\\Server\\Share\\Photos", L"\\\\server\\share\\photos"},
        {L"\\\\?\\unc\\Server\\Share", L"\\\\server\\share"},
        {L"\\\\Server\\Share\\", L"\\\\server\\share"},
        {L"//Server/Share/Photos", L"\\\\server\\share\\photos"},
        {L"C:\\", L"c:"},
        {L"\\\\?\\C:\\", L"c:"},
        {L"C:\\Photos\\.\\2019\\..\\x", L"c:\\photos\\x"},
        {L"C:\\..\\..\\Photos", L"c:\\photos"},                  // never above the root
        {L"\\\\server\\share\\..\\x", L"\\\\server\\share\\x"},  // nor above the share
        {L"\\\\?\\Volume{AB-12}\\Photos", L"\\\\?\\volume{ab-12}\\photos"},
        // Not full paths: nothing lies below them.
        {L"", L""},
        {L"Photos", L""},
        {L"\\Photos", L""},
        {L"C:", L""},
        {L"C:Photos", L""},
        {L"\\\\server", L""},
        {L"\\\\server\\", L""},
        {L"\\\\?\\C:", L""},  // the volume, not its root folder
        {L"\\\\?\\UNC\\server", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(pathKey(c.path), c.key) << narrow(c.path);
}

TEST(KeepFolders, WhatLiesBelowAKeepFolder) {
    // None of the four folders lies inside another, so all of them stay in the list. They cover a
    // drive folder, a share, a prefixed path and a whole drive.
    const KeepFolders keep = foldersOf({L"C:\\Photos", L"\\\\Server\\Share\\Archive\\", L"\\\\?\\D:\\Keep\\", L"E:\\"});
    // A shared beginning of the text does not decide. C:\Photos\..\Import\a.jpg starts with the
    // keep folder but resolves to C:\Import\a.jpg, so it is not below; C:\Import\..\Photos\a.jpg
    // is the reverse case.
    const struct {
        const wchar_t* path;
        bool below;
    } cases[] = {
        {L"C:\\Photos\\a.jpg", true},
        {L"c:\\PHOTOS\\2019\\a.jpg", true},
        {L"C:/Photos/a.jpg", true},
        {L"\\\\?\\C:\\Photos\\a.jpg", true},
        {L"C:\\Photos2\\a.jpg", false},  // a look-alike name is another folder
        {L"C:\\Photo\\a.jpg", false},
        {L"C:\\Photos", false},  // the folder itself is no file below it
        {L"C:\\Photos\\", false},
        {L"C:\\Import\\Photos\\a.jpg", false},
        {L"D:\\Photos\\a.jpg", false},
        {L"C:\\Photos\\..\\Import\\a.jpg", false},
        {L"C:\\Import\\..\\Photos\\a.jpg", true},
        {L"C:\\Photos\\.\\a.jpg", true},
        {L"C:\\\\Photos\\\\2019\\a.jpg", true},  // repeated separators
        {L"C:\\Photos\\2019\\..\\..\\a.jpg", false},
        {L"C:\\Photos\\a.jpg\\", true},
        {L"C:\\Photos/", false},
        {L"Photos\\a.jpg", false},
        {L"\\\\server\\share\\ARCHIVE\\x.jpg", true},
        {L"\\\\?\\UNC\\server\\share\\archive\\2019\\x.jpg", true},
        {L"\\\\server\\share\\Archive2\\x.jpg", false},
        {L"\\\\server\\share2\\Archive\\x.jpg", false},
        {L"\\\\other\\share\\Archive\\x.jpg", false},
        {L"D:\\keep\\a.jpg", true},
        {L"\\\\?\\d:\\KEEP\\sub\\a.jpg", true},
        {L"D:\\Keeper\\a.jpg", false},
        {L"E:\\a.jpg", true},  // a drive's root holds the whole drive
        {L"E:\\", false},
        // Letters beyond A-Z are compared as they are, as the rest of the program compares names.
        {L"C:\\Photos\\\u00c9t\u00e9\\a.jpg", true},
        {L"C:\\PHOTOS\\\U0001F600.jpg", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isBelowKeepFolder(keep, c.path), c.below) << narrow(c.path);
    EXPECT_FALSE(isBelowKeepFolder(KeepFolders{}, L"C:\\Photos\\a.jpg"));

    // The first check changes only the case of the drive letter, which is ignored. The second
    // changes the first letter of the name from U+00C9 to U+00E9, which counts as another folder.
    const KeepFolders accented = foldersOf({L"C:\\\u00c9t\u00e9"});
    EXPECT_TRUE(isBelowKeepFolder(accented, L"c:\\\u00c9t\u00e9\\a.jpg"));
    EXPECT_FALSE(isBelowKeepFolder(accented, L"C:\\\u00e9t\u00e9\\a.jpg"));
}

TEST(KeepFolders, AddingRefusesRepeatsAndFoldersInsideAndDropsFoldersInsideTheNewOne) {
    // One list runs through all the steps, so each row depends on those before it: C:\Archive
    // drops two folders only because earlier rows added them. Moving or inserting a row changes
    // what later rows expect.
    KeepFolders keep;
    const struct {
        const wchar_t* path;
        const wchar_t* refused;  // null: added
        // The folders removed because they lie inside the new one, in list order and with their
        // stored spelling.
        std::vector<std::wstring> dropped;
        // The whole list after the step; a refused path leaves it as it was.
        std::vector<std::wstring> after;
    } steps[] = {
        {L"C:\\Photos", nullptr, {}, {L"C:\\Photos"}},
        {L"c:/photos/", L"C:\\Photos is a keep folder already.", {}, {L"C:\\Photos"}},
        {L"\\\\?\\C:\\PHOTOS", L"C:\\Photos is a keep folder already.", {}, {L"C:\\Photos"}},
        {L"C:\\Photos\\2019", L"C:\\Photos\\2019 is inside C:\\Photos, which is a keep folder already.", {},
         {L"C:\\Photos"}},
        {L"C:\\Photos2", nullptr, {}, {L"C:\\Photos", L"C:\\Photos2"}},
        {L"  \"C:\\Archive\\A\" ", nullptr, {}, {L"C:\\Photos", L"C:\\Photos2", L"C:\\Archive\\A"}},
        {L"C:\\Archive\\B\\", nullptr, {}, {L"C:\\Photos", L"C:\\Photos2", L"C:\\Archive\\A", L"C:\\Archive\\B\\"}},
        {L"C:\\Archive", nullptr, {L"C:\\Archive\\A", L"C:\\Archive\\B\\"},
         {L"C:\\Photos", L"C:\\Photos2", L"C:\\Archive"}},
        {L"", L"Type the path of a folder to keep.", {}, {L"C:\\Photos", L"C:\\Photos2", L"C:\\Archive"}},
        {L" \"\" ", L"Type the path of a folder to keep.", {}, {L"C:\\Photos", L"C:\\Photos2", L"C:\\Archive"}},
        {L"Archive", L"Give the full path of a folder, such as C:\\Photos or \\\\server\\share\\Photos.", {},
         {L"C:\\Photos", L"C:\\Photos2", L"C:\\Archive"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(narrow(step.path));
        const KeepFolderAdded added = addKeepFolder(keep, step.path);
        if (step.refused) {
            // Ends the whole test when the message is missing, because the next line reads it and
            // the later steps build on this one.
            ASSERT_TRUE(added.refused);
            EXPECT_EQ(*added.refused, (UserMessage{step.refused, L"Keep folders", MessageIcon::Information}));
        } else {
            EXPECT_FALSE(added.refused);
        }
        // Checked for refused paths too, which must drop nothing.
        EXPECT_EQ(added.dropped, step.dropped);
        EXPECT_EQ(pathsOf(keep), step.after);
    }

    // Unlike isBelowKeepFolder, this lookup also finds a keep folder by its own path, in any
    // accepted spelling.
    ASSERT_NE(keepFolderHolding(keep, L"c:\\photos2\\"), nullptr);
    // C:\Archive\A was dropped when C:\Archive was added, so the outer folder now answers for
    // everything in it.
    EXPECT_EQ(keepFolderHolding(keep, L"C:\\Archive\\A\\x")->path, L"C:\\Archive");
    EXPECT_EQ(keepFolderHolding(keep, L"C:\\Import"), nullptr);
    EXPECT_EQ(keepFolderHolding(keep, L"Photos"), nullptr);

    // Position 1 is C:\Photos2. The folders after it move up, so C:\Archive goes from position 2
    // to 1.
    EXPECT_TRUE(removeKeepFolder(keep, 1));
    EXPECT_EQ(pathsOf(keep), (std::vector<std::wstring>{L"C:\\Photos", L"C:\\Archive"}));
    // C:\Photos is still in the list and must not answer for the look-alike name just removed.
    EXPECT_EQ(keepFolderHolding(keep, L"C:\\Photos2"), nullptr);
    EXPECT_FALSE(isBelowKeepFolder(keep, L"C:\\Photos2\\a.jpg"));
    // Two folders are left, so position 2 is one past the end: the call returns false and the list
    // keeps its size.
    EXPECT_FALSE(removeKeepFolder(keep, 2));
    EXPECT_EQ(keep.folders.size(), 2u);
}

}  // namespace
