#pragma once
// WM_COMMAND of the main window: accelerators, menus and the controls.
#include <windows.h>

struct AppState;

// True when the command was handled; false sends it to the default procedure.
bool routeCommand(HWND mainWindow, AppState* state, WPARAM wParam, LPARAM lParam);
