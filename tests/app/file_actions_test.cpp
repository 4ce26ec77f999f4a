#include "app/file_actions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileActionTexts, AreTheProgramsOwn) {
    EXPECT_EQ(deleteConfirmationText(L"a b.jpg"), L"Delete file?\na b.jpg");
    EXPECT_EQ(deleteFailureText(L""), L"Could not delete selected file.");
    EXPECT_EQ(deleteFailureText(L"Access is denied."), L"Could not delete selected file.\n\nReason: Access is denied.");
    // The whole path stays one quoted argument, spaces and commas included.
    EXPECT_EQ(showInFolderParameters(L"C:\\My Photos\\a, b.jpg"), L"/select,\"C:\\My Photos\\a, b.jpg\"");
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

}  // namespace
