/*
 * Checks that an owned GDI handle is deleted once, by its last owner, and that the system's
 * message font reaches the controls in a window. The ownership test moves, resets and releases
 * handles while watching both the objects themselves and a shared count of owners, which is
 * compared with its value at the start because others may exist. The font test compares the
 * created font with the system's metrics, then applies it to two child controls and reads it back
 * from them.
 */
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "common/gdi_owner_win.h"
#include "common/message_font_win.h"

namespace {

// GetObjectType returns zero for a handle that no longer names an object.
bool gdiObjectAlive(HGDIOBJ object) { return GetObjectType(object) != 0; }

TEST(UniqueGdiObject, FreesOnceAndMovesOwnership) {
    const std::ptrdiff_t ownedBefore = liveGdiOwners();
    HBITMAP raw = CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        UniqueGdiObject<HBITMAP> first(raw);
        UniqueGdiObject<HBITMAP> second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), raw);
        UniqueGdiObject<HBITMAP> third;
        third = std::move(second);
        EXPECT_EQ(third.get(), raw);
        EXPECT_TRUE(gdiObjectAlive(raw));
        EXPECT_EQ(liveGdiOwners(), ownedBefore + 1) << "moving keeps one owner";
    }
    EXPECT_FALSE(gdiObjectAlive(raw)) << "the last owner deletes the bitmap";
    EXPECT_EQ(liveGdiOwners(), ownedBefore);

    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    UniqueGdiObject<HBRUSH> owner(brush);
    // The new brush is created while the old one still lives, so it cannot receive the same handle
    // value and make the old one seem alive.
    owner.reset(CreateSolidBrush(RGB(4, 5, 6)));
    EXPECT_FALSE(gdiObjectAlive(brush)) << "reset deletes the previous brush";
    EXPECT_EQ(liveGdiOwners(), ownedBefore + 1);
    HBRUSH kept = owner.release();
    EXPECT_FALSE(owner);
    EXPECT_TRUE(gdiObjectAlive(kept));
    EXPECT_EQ(liveGdiOwners(), ownedBefore) << "a released handle is no longer owned";
    // After release() the handle is the caller's to delete.
    DeleteObject(kept);

    // An image list is destroyed with its own function; a moved-from owner destroys nothing.
    UniqueGdiObject<HIMAGELIST> images(ImageList_Create(16, 16, ILC_COLOR32, 1, 1));
    ASSERT_TRUE(images);
    UniqueGdiObject<HIMAGELIST> moved(std::move(images));
    EXPECT_FALSE(images);
    EXPECT_EQ(ImageList_GetImageCount(moved.get()), 0);
}

TEST(MessageFont, IsTheSystemMessageFontOnEveryDirectChild) {
    NONCLIENTMETRICSW metrics{};
    // The size must be filled in before the call, which uses it to tell which layout of the
    // structure is meant.
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));

    MessageFont font = createMessageFont();
    ASSERT_TRUE(font);
    LOGFONTW made{};
    // GetObjectW returns the number of bytes it stored, so this confirms a complete LOGFONTW.
    ASSERT_EQ(GetObjectW(font.get(), sizeof(made), &made), int(sizeof(made)));
    EXPECT_EQ(std::wstring(made.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName));
    EXPECT_EQ(made.lfHeight, metrics.lfMessageFont.lfHeight);

    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"Recursive", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 90, 20, parent,
                                  nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 30, 90, 20, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(button && edit);

    applyFontToChildren(parent, font.get());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), font.get());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), font.get());
    applyFontToChildren(nullptr, font.get());  // nothing to do, nothing breaks
    // A null font must not be passed on: WM_SETFONT with null would put the controls back to the
    // default font, and the check below would fail.
    applyFontToChildren(parent, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), font.get());
    // Destroys the children too, before the font goes at the end of the scope; controls use a font
    // without owning it.
    DestroyWindow(parent);
}

}  // namespace
