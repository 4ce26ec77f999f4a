// Where "Move to a folder" puts each file, the names it tries, and the folders it refuses.
#include "duplicates/move_target.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes failure messages printable: a character outside ASCII becomes '?', so the result is for
// reading only and never for comparing paths.
std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

TEST(MoveTarget, AFileKeepsItsPathBelowTheScannedFolder) {
    const struct {
        const wchar_t* file;
        const wchar_t* root;
        const wchar_t* below;
    } cases[] = {
        {L"C:\\Root\\2019\\a.jpg", L"C:\\Root", L"2019\\a.jpg"},
        {L"C:\\Root\\a.jpg", L"C:\\Root\\", L"a.jpg"},
        // Letter case, the extended form and '/' do not change which folder holds the file;
        // the parts keep the case they are written in.
        {L"C:\\ROOT\\Trip\\Day 1\\IMG_1.JPG", L"c:/root", L"Trip\\Day 1\\IMG_1.JPG"},
        {L"\\\\?\\C:\\Root\\x\\b.png", L"C:\\Root", L"x\\b.png"},
        {L"C:\\Root\\x\\b.png", L"\\\\?\\C:\\Root", L"x\\b.png"},
        {L"\\\\server\\share\\Root\\y\\c.mp4", L"\\\\?\\UNC\\server\\share\\Root", L"y\\c.mp4"},
        {L"C:\\Root\\x\\b.png", L"C:\\", L"Root\\x\\b.png"},
        // A look-alike folder holds nothing, and a file outside the scanned folder keeps
        // only its name.
        {L"C:\\Root2\\x\\a.jpg", L"C:\\Root", L"a.jpg"},
        {L"D:\\Other\\a.jpg", L"C:\\Root", L"a.jpg"},
        {L"C:\\Root\\x\\a.jpg", L"", L"a.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathBelowRoot(c.file, c.root), c.below) << narrow(c.file) << " below " << narrow(c.root);
}

TEST(MoveTarget, ATakenNameGetsANumberBeforeItsExtension) {
    const struct {
        const wchar_t* name;
        unsigned n;
        const wchar_t* numbered;
    } cases[] = {
        {L"a.jpg", 1, L"a.jpg"},           {L"a.jpg", 2, L"a (2).jpg"},
        {L"a.jpg", 13, L"a (13).jpg"},     {L"archive.tar.gz", 2, L"archive.tar (2).gz"},
        {L"notes", 2, L"notes (2)"},       {L".profile", 3, L".profile (3)"},
        {L"a (2).jpg", 2, L"a (2) (2).jpg"},
    };
    // Number 1 stands for the plain name. From 2 on the number goes before the last dot, so
    // archive.tar.gz splits at .gz. A dot at the very start begins no extension, and a number
    // already in the name is kept as ordinary text: "a (2).jpg" becomes "a (2) (2).jpg".
    for (const auto& c : cases) EXPECT_EQ(numberedName(c.name, c.n), c.numbered) << narrow(c.name) << " " << c.n;
}

TEST(MoveTarget, KeepFoldersAndPartialPathsAreRefused) {
    KeepFolders keep;
    ASSERT_FALSE(addKeepFolder(keep, L"C:\\Archive").refused);
    // A refusal quotes the target as it was typed but names the keep folder as it was added. Lying
    // inside the scanned folder, or being that folder, is no refusal; it is only reported through
    // insideScanned.
    const struct {
        const wchar_t* target;
        const wchar_t* refusal;  // null: taken
        bool insideScanned;
    } cases[] = {
        {L"  ", L"Choose the folder to move the files to.", false},
        {L"Review", L"Give the full path of a folder, such as C:\\Review or \\\\server\\share\\Review.", false},
        {L"C:\\archive\\", L"Files cannot be moved into a keep folder: C:\\archive\\ is a keep folder.", false},
        {L"\\\\?\\C:\\Archive\\Review",
         L"Files cannot be moved into a keep folder: \\\\?\\C:\\Archive\\Review is inside the keep folder C:\\Archive.",
         false},
        {L"C:\\Archive2\\Review", nullptr, false},
        {L"\"D:\\Review\"", nullptr, false},
        {L"C:\\Photos\\Review", nullptr, true},
        {L"c:\\photos", nullptr, true},
        {L"C:\\PhotosReview", nullptr, false},
    };
    for (const auto& c : cases) {
        const MoveTargetCheck check = checkMoveTarget(c.target, keep, L"C:\\Photos");
        if (c.refusal) {
            // Has to be an ASSERT, because the next lines read through the refusal, which would be
            // empty if the target had been taken.
            ASSERT_TRUE(check.refused) << narrow(c.target);
            EXPECT_EQ(check.refused->text, c.refusal);
            EXPECT_EQ(check.refused->title, L"Reclaim space");
        } else {
            EXPECT_FALSE(check.refused) << narrow(c.target);
            // Looked at only for targets that are taken; the false in the refused rows above is
            // not compared with anything.
            EXPECT_EQ(check.insideScanned, c.insideScanned) << narrow(c.target);
        }
    }
    // Quotes around a pasted path are accepted, and the path handed back for use no longer has
    // them.
    EXPECT_EQ(checkMoveTarget(L"\"D:\\Review\"", keep, L"C:\\Photos").path, L"D:\\Review");
}

}  // namespace
