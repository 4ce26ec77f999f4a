// The data object and drop source of a drag of files out of the program.
#include "common/file_drag_win.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::wstring>;

// An index of -1 asks for the whole content, and the null pointer means no particular target
// device.
FORMATETC formatOf(CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL) {
    return {format, nullptr, DVASPECT_CONTENT, -1, tymed};
}

// The files of a CF_HDROP block, as a drop target reads them.
Paths droppedFiles(HGLOBAL block) {
    Paths paths;
    auto drop = static_cast<HDROP>(block);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Without a buffer the call returns the length without the terminator, while the next call
        // wants room for it: C:\a.jpg has length 8 and passes 9.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(path);
    }
    return paths;
}

TEST(FileDataObject, HoldsExactlyThePathsAsDroppedFiles) {
    // A plain path, one with a space, a comma and characters outside ASCII, and a network share;
    // their order must survive too.
    const Paths paths = {L"C:\\photos\\a.jpg", L"D:\\with space, and \u00E9\u4E2D.png", L"\\\\server\\share\\c.mp4"};
    UniqueCom<IDataObject> data = makeFileDataObject(paths);
    ASSERT_TRUE(data);
    FORMATETC hdrop = formatOf(CF_HDROP);
    EXPECT_EQ(data->QueryGetData(&hdrop), S_OK);
    // Asked twice: each receiver gets a block of its own to free.
    for (int round = 0; round < 2; ++round) {
        STGMEDIUM medium{};
        ASSERT_EQ(data->GetData(&hdrop, &medium), S_OK);
        EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
        // Null here means that ReleaseStgMedium frees the block itself, so the receiver owns it
        // outright.
        EXPECT_EQ(medium.pUnkForRelease, nullptr);
        const auto* header = static_cast<const DROPFILES*>(GlobalLock(medium.hGlobal));
        ASSERT_NE(header, nullptr);
        // The names must be stored as wide characters, or those outside the ANSI code page would
        // be lost.
        EXPECT_TRUE(header->fWide);
        GlobalUnlock(medium.hGlobal);
        EXPECT_EQ(droppedFiles(medium.hGlobal), paths);
        // Frees the first round's block; the second round still has to read all the paths from a
        // new one.
        ReleaseStgMedium(&medium);
    }
}

TEST(FileDataObject, OffersCopyingAsTheDefaultAndNothingElse) {
    UniqueCom<IDataObject> data = makeFileDataObject({L"C:\\a.jpg"});
    ASSERT_TRUE(data);
    // This format has no fixed number; registering the name gives the same value to everyone in
    // the session.
    const auto preferred = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT));
    FORMATETC effect = formatOf(preferred);
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&effect, &medium), S_OK);
    EXPECT_EQ(*static_cast<const DWORD*>(GlobalLock(medium.hGlobal)), static_cast<DWORD>(DROPEFFECT_COPY));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(kFileDragEffects & DROPEFFECT_MOVE, 0u);  // a target can never move the files away
    EXPECT_NE(kFileDragEffects & DROPEFFECT_COPY, 0u);

    // Other formats and media are refused.
    FORMATETC text = formatOf(CF_UNICODETEXT);
    EXPECT_EQ(data->QueryGetData(&text), DV_E_FORMATETC);
    EXPECT_NE(data->GetData(&text, &medium), S_OK);
    // The right format in the wrong medium has an error of its own, distinct from that of an
    // unknown format.
    FORMATETC stream = formatOf(CF_HDROP, TYMED_ISTREAM);
    EXPECT_EQ(data->QueryGetData(&stream), DV_E_TYMED);

    // The formats it lists are the two it gives.
    UniqueCom<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, formats.put()), S_OK);
    // Room for four, so that an unexpected third format would show in the count.
    FORMATETC listed[4] = {};
    ULONG count = 0;
    formats->Next(4, listed, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(listed[0].cfFormat, CF_HDROP);
    EXPECT_EQ(listed[1].cfFormat, preferred);
    // With no files there is nothing to drag, and the result is an empty pointer.
    EXPECT_FALSE(makeFileDataObject({}));
}

TEST(FileDropSource, DropsOnReleaseAndCancelsOnEscape) {
    UniqueCom<IDropSource> source = makeDropSource();
    ASSERT_TRUE(source);
    // The first argument tells whether Escape is down, the second which buttons and keys are held.
    // The drag goes on while either mouse button is held, drops once none is, and Escape cancels
    // it even with a button down.
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON | MK_SHIFT), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    // This answer leaves drawing the cursor to the system.
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

}  // namespace
