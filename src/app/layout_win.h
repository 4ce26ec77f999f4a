#pragma once
// Places the main window's controls from its client size.
#include <windows.h>

struct AppState;

// Docks the status bar, then moves every control to the place computeMainLayout
// gives for the client size, the current visibility of the duplicate panel and the
// DPI the controls are sized for (state.dpi).
void layoutMainWindow(HWND mainWindow, AppState& state);
// Lays the window out again when the duplicate panel was shown or hidden since the
// last layout (the only change that moves anything at an unchanged size).
void layoutAfterPanelChange(HWND mainWindow, AppState& state);
