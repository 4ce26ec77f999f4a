#pragma once
// Painting a Compare window: each file's picture (or its type's icon) in its cell and the
// selected file's frame.
#include <windows.h>

// Paints the whole client area into dc (WM_PAINT and WM_PRINTCLIENT).
void paintCompareWindow(HWND window, HDC dc);
LRESULT onComparePaint(HWND window);
