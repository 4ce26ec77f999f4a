#pragma once
// Orvane's icon, resource 1 of the executable (see orvane.rc), on its main window.
#include <windows.h>

#include "common/gdi_owner_win.h"

constexpr int kAppIconId = 1;

// The icon at size x size pixels, made from the nearest size the resource holds.
// Empty when the module carries no such icon.
UniqueGdiObject<HICON> loadAppIcon(HINSTANCE instance, int size);

// The icons a window shows: the small one in its title bar, the large one in Alt+Tab
// and on the taskbar. The window does not own what WM_SETICON gives it: these do.
struct WindowIcons {
    UniqueGdiObject<HICON> smallIcon;
    UniqueGdiObject<HICON> largeIcon;
};

// Gives the window the icons at the sizes the system uses at dpi; the ones it had
// before are freed once it has the new ones.
void setWindowIcons(HWND window, WindowIcons& icons, int dpi);
