#pragma once
// Tab and Shift+Tab between the main window's controls, and the focus kept across
// switches to other windows, as in a dialog.
#include <windows.h>

#include <vector>

struct AppState;

// The controls Tab visits, in order: the top strip left to right, the folder tree, the
// file list, then the duplicate panel. Only those shown and enabled take the focus.
std::vector<HWND> tabOrder(const AppState& state);

// For the message loop: moves the focus on a Tab or Shift+Tab key press meant for the
// main window or one of its controls; true when the key was used.
bool translateTabKey(HWND mainWindow, AppState* state, const MSG& msg);

// WM_ACTIVATE: the control that had the focus gets it back when the window is activated
// again. True when the focus was given back (the default handling would move it to the
// main window itself).
bool onMainWindowActivate(HWND mainWindow, AppState& state, WPARAM wParam);
