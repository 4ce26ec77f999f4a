/*
 * Follows a path to its media kind and label. A table sends each path through extensionOf and the
 * result on to classifyExtension; the other tests give classifyExtension bare extensions, ask
 * mediaKindName for labels and read the extension through a MediaEntry. An extension keeps its dot
 * and its case all the way, and only the classification folds case, for ASCII letters alone. The
 * tests share no state.
 */
#include "catalog/media_entry.h"

#include <gtest/gtest.h>

namespace {

// The extension is the exact text expected, dot and case included, and is empty where the file
// name has none. The kind is what that same text must classify as, not the path.
struct ExtensionCase {
    const wchar_t* path;
    const wchar_t* extension;
    MediaKind kind;
};

TEST(ExtensionRule, ClassifiesByTheLastExtensionOfTheFileName) {
    const ExtensionCase cases[] = {
        {L"C:\\pics\\PHOTO.JPG", L".JPG", MediaKind::Image},
        {L"C:\\pics\\clip.MKV", L".MKV", MediaKind::Video},
        {L"C:\\pics\\song.Flac", L".Flac", MediaKind::Audio},
        {L"a.jpeg", L".jpeg", MediaKind::Image},
        {L"a.webp", L".webp", MediaKind::Image},
        {L"a.jpe", L".jpe", MediaKind::Other},
        {L"a.jp", L".jp", MediaKind::Other},
        {L"a.gif", L".gif", MediaKind::Other},
        {L"a.m4a", L".m4a", MediaKind::Other},
        {L"holiday.jpg.zip", L".zip", MediaKind::Other},
        {L"holiday.zip.jpg", L".jpg", MediaKind::Image},
        {L"C:\\x\\.jpg", L"", MediaKind::Other},          // dot first, no other dot
        {L"C:\\x\\x.jpg", L".jpg", MediaKind::Image},
        {L"C:\\x\\movie.", L".", MediaKind::Other},        // ends in a dot
        {L"C:\\x\\..", L"", MediaKind::Other},
        {L"C:\\x\\.", L"", MediaKind::Other},
        {L"C:\\x\\a", L"", MediaKind::Other},
        {L"C:\\x\\.profile", L"", MediaKind::Other},
        {L"C:\\x.jpg\\noext", L"", MediaKind::Other},      // dot in a folder name only
        {L"C:/x/mixed.PnG", L".PnG", MediaKind::Image},    // forward slash separates too
        {L"C:\\x\\a.jpg:stream", L".jpg", MediaKind::Image},  // alternate data stream suffix
        {L"C:\\x\\a:b.jpg", L"", MediaKind::Other},        // only the part before the colon counts
        {L"C:photo.png", L".png", MediaKind::Image},       // drive-relative: the root name is not the file name
        {L"C:", L"", MediaKind::Other},
        {L"C:\\", L"", MediaKind::Other},
        {L"", L"", MediaKind::Other},
        {L"many.dots.in.name.mp3", L".mp3", MediaKind::Audio},
    };
    for (const ExtensionCase& c : cases) {
        // The index counts table rows from 0, so a failure at path index 3 is the row for a.jpeg.
        SCOPED_TRACE(testing::Message() << "path index " << (&c - cases));
        // The table holds plain pointers, so the expected text is wrapped in a std::wstring to
        // compare characters and not addresses.
        EXPECT_EQ(std::wstring(extensionOf(c.path)), std::wstring(c.extension));
        EXPECT_EQ(classifyExtension(extensionOf(c.path)), c.kind);
    }
}

TEST(ExtensionRule, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(classifyExtension(L".JPEG"), MediaKind::Image);
    EXPECT_EQ(classifyExtension(L".Mp4"), MediaKind::Video);
    // Fullwidth or accented look-alikes are never folded into the tables.
    EXPECT_EQ(classifyExtension(L".j\u00C9g"), MediaKind::Other);
    EXPECT_EQ(classifyExtension(L".\uFF2A\uFF30\uFF27"), MediaKind::Other);
    EXPECT_EQ(classifyExtension(L"jpg"), MediaKind::Other);  // the dot is part of the text
    EXPECT_EQ(classifyExtension(L""), MediaKind::Other);
}

TEST(MediaKindName, NamesEveryValue) {
    EXPECT_STREQ(mediaKindName(MediaKind::Image), L"Image");
    EXPECT_STREQ(mediaKindName(MediaKind::Video), L"Video");
    EXPECT_STREQ(mediaKindName(MediaKind::Audio), L"Audio");
    EXPECT_STREQ(mediaKindName(MediaKind::Other), L"Other");
    // A cast can carry in a number that has no name of its own, and it must still give a usable
    // label, whether positive or negative.
    EXPECT_STREQ(mediaKindName(static_cast<MediaKind>(7)), L"Other");
    EXPECT_STREQ(mediaKindName(static_cast<MediaKind>(-1)), L"Other");
}

TEST(EntryExtension, KeepsTheCaseOnDisk) {
    MediaEntry e;
    e.path = L"D:\\Trip\\IMG_0001.JPG";
    EXPECT_EQ(entryExtension(e), L".JPG");
    // The same entry gets a new path, so the result must follow the current path and not the .JPG
    // found before.
    e.path = L"D:\\Trip\\README";
    EXPECT_EQ(entryExtension(e), L"");
}

}  // namespace
