#include "app/file_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FileActionTexts, AreTheProgramsOwn) {
    EXPECT_EQ(deleteConfirmationText(L"a b.jpg"), L"Delete file?\na b.jpg");
    EXPECT_EQ(deleteFailureText(L""), L"Could not delete selected file.");
    EXPECT_EQ(deleteFailureText(L"Access is denied."), L"Could not delete selected file.\n\nReason: Access is denied.");
    // The whole path stays one quoted argument, spaces and commas included.
    EXPECT_EQ(showInFolderParameters(L"C:\\My Photos\\a, b.jpg"), L"/select,\"C:\\My Photos\\a, b.jpg\"");
}

TEST(FileActionTexts, RecycleAsksOnceAndNamesWhatStayed) {
    EXPECT_EQ(recycleConfirmationText(1, L"a b.jpg"), L"Move file to the Recycle Bin?\na b.jpg");
    EXPECT_EQ(recycleConfirmationText(12, L"a b.jpg"), L"Move 12 files to the Recycle Bin?");
    EXPECT_EQ(recycleFailureText({{L"a.jpg", L"The file is in use."}}),
              L"This file could not be moved to the Recycle Bin and is still there:\n\na.jpg \u2014 The file is in use.");
    std::vector<LeftFile> many;
    for (int i = 0; i < 12; ++i) many.push_back({L"f" + std::to_wstring(i) + L".jpg", i == 0 ? L"" : L"busy"});
    const std::wstring text = recycleFailureText(many);
    EXPECT_EQ(text.rfind(L"These files could not be moved to the Recycle Bin and are still there:\n\nf0.jpg\nf1.jpg \u2014 busy\n", 0), 0u)
        << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"\nf9.jpg \u2014 busy\n\u2026 and 2 more."), std::wstring::npos);
    EXPECT_EQ(text.find(L"f10.jpg"), std::wstring::npos);
}

TEST(ExtendedLengthPath, PrefixesOnlyPathsItCanExpressUnchanged) {
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\photo.jpg";
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"C:\\media\\a.jpg", L"\\\\?\\C:\\media\\a.jpg"},
        {L"d:\\x\\name with trailing dot.", L"\\\\?\\d:\\x\\name with trailing dot."},
        {deep, L"\\\\?\\" + deep},
        {L"\\\\server\\share\\a.jpg", L"\\\\?\\UNC\\server\\share\\a.jpg"},
        // Already prefixed, device paths, relative paths, and paths that need the platform's
        // normalisation stay as they are.
        {L"\\\\?\\C:\\media\\a.jpg", L"\\\\?\\C:\\media\\a.jpg"},
        {L"\\\\.\\C:\\media\\a.jpg", L"\\\\.\\C:\\media\\a.jpg"},
        {L"media\\a.jpg", L"media\\a.jpg"},
        {L"C:media\\a.jpg", L"C:media\\a.jpg"},
        {L"C:/media/a.jpg", L"C:/media/a.jpg"},
        {L"C:\\media\\..\\a.jpg", L"C:\\media\\..\\a.jpg"},
        {L"C:\\media\\.\\a.jpg", L"C:\\media\\.\\a.jpg"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extendedLengthPath(c.path), c.expected) << std::string(c.path.begin(), c.path.end());
    // A name that merely starts with dots is a plain name.
    EXPECT_EQ(extendedLengthPath(L"C:\\..hidden\\a.jpg"), L"\\\\?\\C:\\..hidden\\a.jpg");
}

// The classic form drops a dot or blank at the end of a part and so reaches another
// file; such paths, like long ones, must go over in another form.
TEST(ClassicPathForm, KeepsOnlyShortPathsWithoutPartsEndingInDotsOrBlanks) {
    const struct {
        std::wstring path;
        bool kept;
    } cases[] = {
        {L"C:\\media\\a.jpg", true},
        {L"C:\\..hidden\\.start\\a.jpg", true},
        {L"C:\\media\\..\\a.jpg", true},
        {L"\\\\server\\share\\a.jpg", true},
        {L"C:\\twin.\\a.jpg", false},
        {L"C:\\twin \\a.jpg", false},
        {L"C:\\media\\a.jpg.", false},
        {L"C:\\" + std::wstring(260, L'd') + L"\\a.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classicFormKeepsPath(c.path), c.kept) << std::string(c.path.begin(), c.path.end());
}

}  // namespace
