#pragma once
// Rebuilding the file list from the entries and the current view parameters.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "view/view_worker_win.h"

struct AppState;

// Rebuilds viewIndex from the current filters and shows it: resets the list and the
// per-row render state, writes the status bar; in Icons view with thumbnails missing,
// starts a render pass. Over many entries the view is built on a worker and shown when
// it arrives (onViewReady); until then the list keeps showing the previous view, and a
// later request makes this one obsolete. knownView, when given, is the view already known
// (exactly what the rebuild would give, for the current settings): it is shown at once.
void refreshView(HWND mainWindow, AppState& state, std::optional<BuiltView> knownView = std::nullopt);
// Shows rows that stand in until the view asked for arrives (the rows shown before, fitted
// to entries that changed under them); the status bar and thumbnails wait for that view.
void showInterimRows(HWND mainWindow, AppState& state, ViewIndex rows);
// TIMER_VIEW_WORKER: the build that waited for the window's paints goes to its worker.
void onViewWorkerTimer(HWND mainWindow, AppState& state);
// WM_APP_VIEW_READY: takes the payload, shows it only if no newer view was asked for.
void onViewReady(HWND mainWindow, AppState* state, LPARAM payload);
// Shows a view built for the current entries (the second half of refreshView).
void showView(HWND mainWindow, AppState& state, BuiltView view);

// Views of more entries than this are built on a worker: a rebuild of the whole list
// stays well inside a message up to here.
constexpr std::size_t kViewWorkerThreshold = 20000;
// The threshold in effect; tests lower it to reach the worker with small folders.
std::size_t& viewWorkerThreshold();
// What starts a view worker: startViewWorker, unless a test puts in a failing one.
using ViewWorkerStarter = std::function<bool(std::unique_ptr<ViewRequest>)>;
ViewWorkerStarter& viewWorkerStarter();
// Gives the file list rows rows and has its frame drawn by a message of its own
// (WM_APP_LIST_FRAME), so that neither this message nor the list's paint carries it.
void showRowCount(HWND mainWindow, AppState& state, std::size_t rows);
// The file list's header shows the arrow of the current sort column and direction.
void showCurrentSortArrow(AppState& state);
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
