/*
 * Loads the program's icon at the two sizes a DPI calls for and hands the pair to a window,
 * replacing the owned handles only once both have loaded.
 */
#include "app/app_icon_win.h"

#include <utility>

#include "common/dpi_win.h"

UniqueGdiObject<HICON> loadAppIcon(HINSTANCE instance, int size) {
    // Loaded without LR_SHARED, so the handle is the caller's to destroy and an owning wrapper may
    // hold it.
    return UniqueGdiObject<HICON>(static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

void setWindowIcons(HWND window, WindowIcons& icons, int dpi) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    WindowIcons next;
    next.smallIcon = loadAppIcon(instance, systemMetricForDpi(SM_CXSMICON, dpi));
    next.largeIcon = loadAppIcon(instance, systemMetricForDpi(SM_CXICON, dpi));
    if (!next.smallIcon || !next.largeIcon) return;  // keep what the window shows (the class icon)
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(next.smallIcon.get()));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(next.largeIcon.get()));
    // Comes after both messages: this frees the old icons, which the window would otherwise still
    // be using.
    icons = std::move(next);
}
