#pragma once
// The main window's 19 child controls, created once during its creation.
#include <windows.h>

struct AppState;

// Creates every control with its id, style, text, items and initial state,
// fills the filter boxes and gives every control the message font. False when
// a control could not be created.
bool createMainControls(HWND mainWindow, AppState& state);
