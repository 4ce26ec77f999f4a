#pragma once
// The Compare window: the selected duplicate group's files side by side, four at a time,
// each picture fitted into its cell and turned upright, with its name, folder, size in
// pixels and bytes, last-write time and mark below. Left and Right page through a larger
// group; a click, Tab or Shift+Tab select a file; K and D mark it as the panel's buttons
// do; Escape closes it. Pictures are decoded off the user-interface thread, those of a
// page at once on as many threads as there are cores (at most four).
#include <windows.h>

struct AppState;

// The window class, registered at start-up.
inline constexpr wchar_t kCompareClass[] = L"Orvane_CompareClass";

LRESULT CALLBACK CompareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// "Compare..." and Enter in the groups list: opens a Compare window on the selected group
// (an open one is closed first; it remembers nothing). Nothing happens without one.
void openCompareWindow(HWND mainWindow, AppState& state);

// Whenever the file list is shown again: the open Compare window shows the marks as they
// are now, or closes when its group is no longer the selected one or its files moved.
void followComparedGroup(AppState& state);

// How many pictures of the page shown the window has painted (the tests and the
// benchmark wait for them).
int comparePicturesPainted(HWND compareWindow);
