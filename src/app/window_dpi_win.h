#pragma once
// The main window on displays of different DPI: fonts, column widths and icons made
// for the DPI the window is shown at, and the move to another DPI.
#include <windows.h>

struct AppState;

// At creation, once the controls and the list columns exist: widens the columns (given
// for 96 DPI) to state.dpi and gives the window its icons for that DPI. The controls'
// font is already made for state.dpi (createMainControls).
void fitNewWindowToDpi(HWND mainWindow, AppState& state);

// WM_DPICHANGED: the window now shows at the DPI in wParam. Recreates the controls'
// font, rescales the columns and the icons, moves the window to the rectangle the system
// suggests (lParam) and lays it out again.
void onDpiChanged(HWND mainWindow, AppState& state, WPARAM wParam, LPARAM lParam);
