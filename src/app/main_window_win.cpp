/*
 * Runs the main window: MainWindowProc hands each message to dispatch, which looks up the window's
 * AppState and picks the handler, and turns an exception into a plain return value. onCreate
 * allocates that state, stores it in the window's user data and starts the workers and controls;
 * onDestroy stops the work, deletes the state and clears the slot. In between, workers report
 * through posted messages with their result in lParam. Messages also arrive before the state
 * exists and after it is gone, so it can be null.
 */
#include "app/main_window_win.h"

#include <shellapi.h>

#include <cwchar>
#include <filesystem>
#include <memory>

#include "app/app_state.h"
#include "app/commands_win.h"
#include "app/compare_decode_win.h"
#include "app/compare_window_win.h"
#include "app/controls_win.h"
#include "app/duplicate_control_win.h"
#include "app/duplicate_panel_win.h"
#include "app/ids.h"
#include "app/keyboard_focus_win.h"
#include "app/layout_win.h"
#include "app/list_selection_win.h"
#include "app/menus_win.h"
#include "app/notifications_win.h"
#include "app/reclaim_control_win.h"
#include "app/recycle_selection_win.h"
#include "app/refresh_view_win.h"
#include "app/scan_control_win.h"
#include "app/startup_win.h"
#include "app/status_display_win.h"
#include "app/thumbnail_events_win.h"
#include "app/view_controls_win.h"
#include "app/window_dpi_win.h"
#include "catalog/folder_tree_win.h"
#include "catalog/scan.h"
#include "common/app_messages.h"
#include "common/background_disposal.h"
#include "common/spare_core.h"
#include "common/dpi_win.h"
#include "common/post_result_win.h"
#include "duplicates/duplicate_worker_win.h"
#include "listview/list_view_win.h"
#include "thumbs/preview_panel_win.h"
#include "thumbs/thumb_pipeline_win.h"
#include "thumbs/type_icons_win.h"
#include "view/date_filter.h"

namespace {

// 30 days × 86,400 seconds × 10,000,000 ticks a second, so one tick is 100 nanoseconds;
// currentTicks1970 must count in the same unit for onCreate's subtraction to hold.
constexpr std::int64_t kThirtyDaysTicks = 25920000000000LL;

// Without a menu bar (it could not be made) the accelerators still carry their commands.
void attachMenuBar(HWND window) {
    // SetMenu hands the menu to the window, which destroys it along with itself; only when SetMenu
    // fails does the handle stay ours to destroy.
    HMENU bar = buildMenuBar();
    if (bar && !SetMenu(window, bar)) DestroyMenu(bar);
}

std::wstring currentDirectory() {
    std::error_code ec;
    std::wstring path = std::filesystem::current_path(ec).wstring();
    return ec ? std::wstring() : path;
}

LRESULT onCreate(HWND window) {
    auto owned = std::make_unique<AppState>();
    AppState& state = *owned;
    state.window = window;
    // Ownership passes to the window here, before the steps below that can fail. If one throws or
    // returns -1, Windows destroys the window and onDestroy deletes the state and stops what was
    // started, even with some controls never created. An exception before this line leaves the
    // state to the unique_ptr.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
    attachMenuBar(window);
    DragAcceptFiles(window, TRUE);
    state.view.customEnd = currentTicks1970();
    state.view.customStart = state.view.customEnd - kThirtyDaysTicks;
    startThumbWorker(state.thumbs, window);
    startDetailsReading(window, state);
    state.dpi = windowDpi(window);
    if (!createMainControls(window, state)) return -1;
    state.focusBeforeDeactivation = state.controls.fileList;  // where the focus goes when first shown
    setupListColumns(state.controls.fileList);
    watchListScrolling(window, state);
    watchListSelection(state);
    fitNewWindowToDpi(window, state);
    createImageList(state.thumbs, state.controls.fileList);
    warmShellTypeIcons();
    startBackgroundDisposal();  // its first use is then not a thread start on this thread
    startSpareCore();           // nor the first work it shares with this thread
    state.list.viewMode = ViewMode::Details;
    setListViewMode(state.controls.fileList, false, state.dpi);
    settleListMetrics(state.controls.fileList);
    settleListMetrics(state.controls.dupGroupsList);
    updateCancelThumbsButton(state);
    if (!state.catalog.scanInProgress) refreshView(window, state);
    setRootFolder(window, state, currentDirectory());
    if (!state.catalog.scanInProgress) writeStatusText(state, L"Ready.");
    return 0;
}

// Worker results already queued for this window would be dropped with it
// unopened; their payloads are freed here instead.
void freeQueuedResults(HWND window) {
    // Each filter takes one message number for this window. lParam carries no type, so the one
    // named here must be the type the sender posted. A new message with such a payload needs its
    // own loop.
    MSG msg;
    while (PeekMessageW(&msg, window, WM_APP_SCAN_DONE, WM_APP_SCAN_DONE, PM_REMOVE))
        takePostedResult<ScanResult>(msg.lParam);
    while (PeekMessageW(&msg, window, WM_APP_VIEW_READY, WM_APP_VIEW_READY, PM_REMOVE))
        takePostedResult<ViewResult>(msg.lParam);
    while (PeekMessageW(&msg, window, WM_APP_DUPLICATES_DONE, WM_APP_DUPLICATES_DONE, PM_REMOVE))
        takePostedResult<DuplicateDone>(msg.lParam);
    while (PeekMessageW(&msg, window, WM_APP_RECLAIM_DONE, WM_APP_RECLAIM_DONE, PM_REMOVE))
        takePostedResult<ReclaimDone>(msg.lParam);
    while (PeekMessageW(&msg, window, WM_APP_RECYCLE_DONE, WM_APP_RECYCLE_DONE, PM_REMOVE))
        takePostedResult<RecycleDone>(msg.lParam);
    while (PeekMessageW(&msg, window, WM_APP_DETAILS_READ, WM_APP_DETAILS_READ, PM_REMOVE))
        takePostedResult<DetailsBatch>(msg.lParam);
    while (PeekMessageW(&msg, window, WM_APP_KEPT_ENTRIES, WM_APP_KEPT_ENTRIES, PM_REMOVE))
        takePostedResult<KeptEntriesDone>(msg.lParam);
}

// The child controls still exist here, since Windows destroys them after the parent's WM_DESTROY,
// so they can be cleaned up through their handles. The state is null when creation threw before
// storing it.
LRESULT onDestroy(HWND window, AppState* state) {
    KillTimer(window, TIMER_SEARCH);
    KillTimer(window, TIMER_PROGRESS);
    DragAcceptFiles(window, FALSE);
    if (state) {
        if (HTREEITEM root = TreeView_GetRoot(state->controls.treeView))
            releaseFolderItems(state->controls.treeView, root);
        advanceScanGeneration(state->catalog);  // running scans stop at their next folder
        advanceViewGeneration(state->viewBuild);
        ++state->dup.dupGeneration;
        ++state->dup.reclaim.generation;
        onCancelReclaim(*state);  // a running reclaim stops after the file at hand
        ++state->recycle.generation;
        onCancelRecycle(*state);  // and a move to the Recycle Bin before its next batch
        setScanInProgress(*state, false);
        clearPreview(state->controls.previewPanel);
        stopPreviewWorker(state->controls.previewPanel, state->preview);
        waitForCompareDecodes();  // none may still be using the picture libraries when they stop
        stopThumbWorker(state->thumbs, window);
        stopDetailsReading(*state);
        clearThumbCache(state->thumbs);
        destroyImageList(state->thumbs, state->controls.fileList);
        unwatchListScrolling(*state);
        // listSelectionProc holds a raw pointer to this state and the list outlives it, so the
        // subclass must be gone before the delete.
        unwatchListSelection(*state);
        delete state;
    }
    // Children being destroyed can still notify this window; clearing the slot keeps the deleted
    // state out of reach of those late messages.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Comes after the workers are stopped, so that results they posted until then are freed too.
    freeQueuedResults(window);
    // Must follow the draining: PeekMessage returns WM_QUIT whatever message range it is given, so
    // one of those loops could swallow an earlier quit and the message loop would go on.
    PostQuitMessage(0);
    return 0;
}

LRESULT onSize(HWND window, AppState* state) {
    if (!state) return 0;
    layoutMainWindow(window, *state);
    updateBusyLabel(*state);
    return 0;
}

// The comma runs the handler and then yields 0, the answer for a handled timer. An unknown id, or
// a tick without a state, goes to the default handling.
LRESULT onTimer(HWND window, AppState* state, UINT message, WPARAM id, LPARAM lParam) {
    if (state && id == TIMER_PROGRESS) return onProgressTimer(*state), 0;
    if (state && id == TIMER_SEARCH) return onSearchTimer(window, *state), 0;
    if (state && id == TIMER_THUMB_DISPLAYS) return onThumbDisplaysTimer(*state), 0;
    if (state && id == TIMER_THUMB_REDRAW) return onThumbRedrawTimer(*state), 0;
    if (state && id == TIMER_VIEW_WORKER) return onViewWorkerTimer(window, *state), 0;
    return DefWindowProcW(window, message, id, lParam);
}

LRESULT onScroll(HWND window, AppState* state, UINT message, WPARAM wParam, LPARAM lParam) {
    if (state) onListScrolled(window, *state);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onCommandMessage(HWND window, AppState* state, UINT message, WPARAM wParam, LPARAM lParam) {
    if (routeCommand(window, state, wParam, lParam)) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Only the file list has a context menu.
LRESULT onContextMenu(HWND window, AppState* state, UINT message, WPARAM clicked, LPARAM point) {
    // The clicked window is the one under the pointer, or the focused one when the menu was asked
    // for by keyboard; point is then -1 instead of screen coordinates and is passed on unchanged.
    if (state && reinterpret_cast<HWND>(clicked) == state->controls.fileList) {
        showListContextMenu(window, *state, point);
        return 0;
    }
    return DefWindowProcW(window, message, clicked, point);
}

LRESULT onActivate(HWND window, AppState* state, UINT message, WPARAM wParam, LPARAM lParam) {
    if (state && onMainWindowActivate(window, *state, wParam)) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A drop handle has to be released with DragFinish. With a state the handle goes to
// handleDroppedFolder; without one nobody else gets it, so it is released here.
LRESULT onDropFiles(HWND window, AppState* state, WPARAM drop) {
    if (state) handleDroppedFolder(window, *state, reinterpret_cast<HDROP>(drop));
    else DragFinish(reinterpret_cast<HDROP>(drop));
    return 0;
}

// The check boxes sit on the window-coloured background: their labels get the same
// background instead of the button face grey.
LRESULT onControlColour(HWND window, AppState* state, UINT message, WPARAM dc, LPARAM control) {
    const HWND from = reinterpret_cast<HWND>(control);
    // A check box asks for its colours with WM_CTLCOLORSTATIC, as a label does. SetBkColor covers
    // the area behind the text and the returned brush the rest, so both need the same colour. The
    // system owns the brush; it must not be deleted.
    if (state && (from == state->controls.recursiveCheck || from == state->controls.onlyKeptGroupsCheck)) {
        SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return DefWindowProcW(window, message, dc, control);
}

// Handlers that take a reference are called only when there is a state; those that take a pointer
// get it even when null, so a new handler has to follow one of the two ways.
LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppState* state = appStateOf(window);
    switch (message) {
    case WM_CREATE: return onCreate(window);
    case WM_DESTROY: return onDestroy(window, state);
    case WM_SIZE: return onSize(window, state);
    case WM_DPICHANGED: return state ? (onDpiChanged(window, *state, wParam, lParam), 0) : 0;
    case WM_NOTIFY: return state ? routeNotification(window, *state, lParam) : 0;
    case WM_CONTEXTMENU: return onContextMenu(window, state, message, wParam, lParam);
    case WM_COMMAND: return onCommandMessage(window, state, message, wParam, lParam);
    case WM_ACTIVATE: return onActivate(window, state, message, wParam, lParam);
    case WM_TIMER: return onTimer(window, state, message, wParam, lParam);
    case WM_VSCROLL: return onScroll(window, state, message, wParam, lParam);
    case WM_MOUSEWHEEL: return onScroll(window, state, message, wParam, lParam);
    case WM_DROPFILES: return onDropFiles(window, state, wParam);
    case WM_CTLCOLORSTATIC: return onControlColour(window, state, message, wParam, lParam);
    case WM_APP_SCAN_DONE: return onScanDone(window, state, lParam), 0;
    case WM_APP_THUMB_READY: return onThumbReady(window, state, lParam), 0;
    case WM_APP_DUPLICATES_DONE: return onDuplicatesDone(window, state, lParam), 0;
    case WM_APP_RECLAIM_DONE: return onReclaimDone(window, state, lParam), 0;
    case WM_APP_RECYCLE_DONE: return onRecycleDone(window, state, lParam), 0;
    case WM_APP_RENDER_STEP: return state ? (renderStep(window, *state, wParam), 0) : 0;
    case WM_APP_VIEW_READY: return onViewReady(window, state, lParam), 0;
    case WM_APP_DETAILS_READ: return onDetailsRead(window, state, lParam), 0;
    case WM_APP_KEPT_ENTRIES: return onKeptEntriesReady(window, state, lParam), 0;
    case WM_APP_LIST_FRAME: return state ? (drawListFrame(state->controls.fileList), 0) : 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing may unwind through the platform's callback; a failed creation ends start-up cleanly.
    try {
        return dispatch(window, message, wParam, lParam);
    } catch (...) {
        // Left for a debugger to see; a failed creation is reported by start-up itself.
        wchar_t trace[96];
        // The number is padded to four hex digits, so WM_SIZE (5) shows as 0x0005. Even eight
        // digits make a text of 63 characters, which fits the buffer with its terminator.
        swprintf(trace, 96, L"Orvane: the main window's handler of message 0x%04X failed\n", message);
        OutputDebugStringW(trace);
        // For WM_CREATE, -1 makes the creation fail, where 0 would keep a half-built window alive.
        // For other messages 0 ends the handling and the program carries on.
        return message == WM_CREATE ? -1 : 0;
    }
}
