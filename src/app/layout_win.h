#pragma once
// Places the main window's controls from its client size.
#include <windows.h>

struct AppState;

// Docks the status bar, then moves every control to the place computeMainLayout
// gives for the client size, the current visibility of the duplicate panel and the
// DPI the controls are sized for (state.dpi).
void layoutMainWindow(HWND mainWindow, AppState& state);
// Shows or hides the duplicate panel's policy controls, and lays the window out again
// when they or the groups list were shown or hidden since the last layout (the only
// change that moves anything at an unchanged size).
void layoutForPanel(HWND mainWindow, AppState& state, bool policyVisible);
