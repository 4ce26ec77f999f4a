#pragma once
// Rebuilding the file list from the entries and the current view parameters.
#include <windows.h>

#include <cstddef>
#include <optional>

#include "view/view_index.h"

struct AppState;

// Rebuilds viewIndex, resets the list and the per-row render state, writes the
// status bar; in Icons view with thumbnails missing, starts a render pass. knownRows, when
// given, are the view's rows already known (exactly what the rebuild would give).
void refreshView(HWND mainWindow, AppState& state, std::optional<ViewIndex> knownRows = std::nullopt);
// Gives the file list rows rows and has its frame drawn by a message of its own
// (WM_APP_LIST_FRAME), so that neither this message nor the list's paint carries it.
void showRowCount(HWND mainWindow, AppState& state, std::size_t rows);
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
