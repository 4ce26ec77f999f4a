#include "app/main_window_win.h"

#include <shellapi.h>

#include <filesystem>
#include <memory>

#include "app/app_state.h"
#include "app/commands_win.h"
#include "app/controls_win.h"
#include "app/ids.h"
#include "app/layout_win.h"
#include "app/notifications_win.h"
#include "app/refresh_view_win.h"
#include "app/scan_control_win.h"
#include "app/startup_win.h"
#include "app/status_display_win.h"
#include "app/thumbnail_events_win.h"
#include "app/view_controls_win.h"
#include "catalog/folder_tree_win.h"
#include "catalog/scan.h"
#include "common/app_messages.h"
#include "common/post_result_win.h"
#include "listview/list_view_win.h"
#include "thumbs/preview_panel_win.h"
#include "thumbs/thumb_pipeline_win.h"
#include "view/date_filter.h"

namespace {

constexpr std::int64_t kThirtyDaysTicks = 25920000000000LL;

// The menu bar comes with the menus; until then the accelerators carry the commands.
void attachMenuBar(HWND) {}

std::wstring currentDirectory() {
    std::error_code ec;
    std::wstring path = std::filesystem::current_path(ec).wstring();
    return ec ? std::wstring() : path;
}

LRESULT onCreate(HWND window) {
    auto owned = std::make_unique<AppState>();
    AppState& state = *owned;
    state.window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
    attachMenuBar(window);
    DragAcceptFiles(window, TRUE);
    state.view.customEnd = currentTicks1970();
    state.view.customStart = state.view.customEnd - kThirtyDaysTicks;
    startThumbWorker(state.thumbs, window);
    if (!createMainControls(window, state)) return -1;
    setupListColumns(state.controls.fileList);
    watchListScrolling(window, state);
    createImageList(state.thumbs, state.controls.fileList);
    state.list.viewMode = ViewMode::Details;
    setListViewMode(state.controls.fileList, false);
    settleListMetrics(state.controls.fileList);
    updateCancelButton(state.controls.cancelThumbsButton, state.thumbs, false);
    if (!state.catalog.scanInProgress) refreshView(window, state);
    setRootFolder(window, state, currentDirectory());
    if (!state.catalog.scanInProgress) writeStatusText(state, L"Ready.");
    return 0;
}

// Scan results already queued for this window would be dropped with it
// unopened; their payloads are freed here instead.
void freeQueuedScanResults(HWND window) {
    MSG msg;
    while (PeekMessageW(&msg, window, WM_APP_SCAN_DONE, WM_APP_SCAN_DONE, PM_REMOVE))
        takePostedResult<ScanResult>(msg.lParam);
}

LRESULT onDestroy(HWND window, AppState* state) {
    KillTimer(window, TIMER_SEARCH);
    KillTimer(window, TIMER_PROGRESS);
    DragAcceptFiles(window, FALSE);
    if (state) {
        if (HTREEITEM root = TreeView_GetRoot(state->controls.treeView))
            releaseFolderItems(state->controls.treeView, root);
        ++state->catalog.scanGeneration;
        ++state->dup.dupGeneration;
        setScanInProgress(*state, false);
        clearPreview(state->controls.previewPanel);
        stopPreviewWorker(state->controls.previewPanel, state->preview);
        stopThumbWorker(state->thumbs, window);
        clearThumbCache(state->thumbs);
        destroyImageList(state->thumbs, state->controls.fileList);
        unwatchListScrolling(*state);
        delete state;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    freeQueuedScanResults(window);
    PostQuitMessage(0);
    return 0;
}

LRESULT onSize(HWND window, AppState* state) {
    if (!state) return 0;
    layoutMainWindow(window, *state);
    updateBusyLabel(*state);
    return 0;
}

LRESULT onTimer(HWND window, AppState* state, UINT message, WPARAM id, LPARAM lParam) {
    if (state && id == TIMER_PROGRESS) return onProgressTimer(*state), 0;
    if (state && id == TIMER_SEARCH) return onSearchTimer(window, *state), 0;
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

LRESULT onDropFiles(HWND window, AppState* state, WPARAM drop) {
    if (state) handleDroppedFolder(window, *state, reinterpret_cast<HDROP>(drop));
    else DragFinish(reinterpret_cast<HDROP>(drop));
    return 0;
}

// The check box sits on the window-coloured strip: its label gets the same
// background instead of the button face grey.
LRESULT onControlColour(HWND window, AppState* state, UINT message, WPARAM dc, LPARAM control) {
    if (state && reinterpret_cast<HWND>(control) == state->controls.recursiveCheck) {
        SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return DefWindowProcW(window, message, dc, control);
}

LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppState* state = appStateOf(window);
    switch (message) {
    case WM_CREATE: return onCreate(window);
    case WM_DESTROY: return onDestroy(window, state);
    case WM_SIZE: return onSize(window, state);
    case WM_NOTIFY: return state ? routeNotification(window, *state, lParam) : 0;
    case WM_COMMAND: return onCommandMessage(window, state, message, wParam, lParam);
    case WM_TIMER: return onTimer(window, state, message, wParam, lParam);
    case WM_VSCROLL: return onScroll(window, state, message, wParam, lParam);
    case WM_MOUSEWHEEL: return onScroll(window, state, message, wParam, lParam);
    case WM_DROPFILES: return onDropFiles(window, state, wParam);
    case WM_CTLCOLORSTATIC: return onControlColour(window, state, message, wParam, lParam);
    case WM_APP_SCAN_DONE: return onScanDone(window, state, lParam), 0;
    case WM_APP_THUMB_READY: return onThumbReady(window, state, lParam), 0;
    case WM_APP_RENDER_STEP: return state ? (renderStep(window, *state, wParam), 0) : 0;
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
        return message == WM_CREATE ? -1 : 0;
    }
}
