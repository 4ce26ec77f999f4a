#pragma once
// Rebuilding the file list from the entries and the current view parameters.
#include <windows.h>

struct AppState;

// Rebuilds viewIndex, resets the list and the per-row render state, writes the
// status bar; in Icons view with thumbnails missing, starts a render pass.
void refreshView(HWND mainWindow, AppState& state);
// A change of the view parameters: rebuilt now, or when the running scan is accepted.
void requestNewView(HWND mainWindow, AppState& state);
// WM_APP_RENDER_STEP with the pass's generation.
void renderStep(HWND mainWindow, AppState& state, WPARAM generation);
// Thumbnail requests for the rows in sight (Icons view only).
void requestVisibleThumbnails(HWND mainWindow, AppState& state);
// WM_VSCROLL / WM_MOUSEWHEEL reaching the main window.
void onListScrolled(HWND mainWindow, AppState& state);
// The view mode box's selection changed.
void onViewModeChanged(HWND mainWindow, AppState& state);
