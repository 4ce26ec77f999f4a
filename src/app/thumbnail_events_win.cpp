#include "app/thumbnail_events_win.h"

#include <commctrl.h>

#include "app/app_state.h"
#include "app/ids.h"
#include "app/refresh_view_win.h"
#include "app/status_display_win.h"
#include "common/post_result_win.h"
#include "listview/list_view_win.h"
#include "thumbs/thumb_pipeline_win.h"

namespace {

void updateThumbnailDisplays(AppState& state) {
    updateStatusText(state);
    updateThumbnailIndicators(state);
}

constexpr UINT_PTR kListScrollSubclass = 1;

// Scrolls the Icons view without painting inside the scroll message: some list controls
// paint the whole page of icons before returning from it. With the window marked not
// visible the list moves without drawing; the page is then painted by the next WM_PAINT.
LRESULT scrollWithoutPainting(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!(GetWindowLongPtrW(list, GWL_STYLE) & WS_VISIBLE)) return DefSubclassProc(list, message, wParam, lParam);
    DefWindowProcW(list, WM_SETREDRAW, FALSE, 0);
    const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
    DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    return result;
}

LRESULT CALLBACK listScrollProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* const owner = reinterpret_cast<AppState*>(data);
    const bool icons = owner && iconView(*owner);
    const LRESULT result = icons && (message == WM_VSCROLL || message == WM_MOUSEWHEEL)
                               ? scrollWithoutPainting(list, message, wParam, lParam)
                               : DefSubclassProc(list, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        // A new width holds another number of cells to a row.
        arrangeIcons(list);
        [[fallthrough]];
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
        // After the list has moved, so that the rows now in sight are asked for.
        if (auto* state = reinterpret_cast<AppState*>(data); state && state->window)
            onListScrolled(state->window, *state);
        break;
    case WM_NCDESTROY: RemoveWindowSubclass(list, listScrollProc, kListScrollSubclass); break;
    default: break;
    }
    return result;
}

}  // namespace

void onThumbReady(HWND, AppState* state, LPARAM payload) {
    if (!state) {
        takePostedResult<ThumbResult>(payload);  // the window's state is gone: freed with its bitmap
        return;
    }
    ThumbState& thumbs = state->thumbs;
    const bool redrawWaiting = thumbs.redrawFirst >= 0;  // its timer is set
    const auto rowInSight = [state](std::uint64_t entryIndex) -> std::optional<int> {
        const VisibleWindow window = listVisibleWindow(state->controls.fileList, iconView(*state));
        const std::size_t first = static_cast<std::size_t>(std::max<std::int64_t>(window.top, 0));
        const std::int64_t row = rowOfPosition(state->viewIndex, entryIndex, first, static_cast<std::size_t>(window.end));
        if (row < 0) return std::nullopt;
        return static_cast<int>(row);
    };
    if (!acceptThumbResult(thumbs, payload, rowInSight)) return;
    // With thumbnails arriving every few milliseconds, each drawn on its own costs the
    // list a paint, and the status bar, progress bar and busy label several milliseconds
    // each time they change (Wine repaints them on the spot): the rows are drawn together
    // at most every 30 ms and the displays follow at most every 100 ms; both at once when
    // the last thumbnail is in. A timer is set only when none is waiting: setting it
    // again would put it off with every thumbnail.
    if (thumbs.thumbsDone >= thumbs.thumbsRequested) {
        KillTimer(state->window, TIMER_THUMB_REDRAW);
        KillTimer(state->window, TIMER_THUMB_DISPLAYS);
        thumbs.displaysPending = false;
        redrawWaitingRows(thumbs, state->controls.fileList);
        updateThumbnailDisplays(*state);
        return;
    }
    if (!redrawWaiting && thumbs.redrawFirst >= 0)
        SetTimer(state->window, TIMER_THUMB_REDRAW, kThumbRedrawDelayMs, nullptr);
    if (!thumbs.displaysPending) {
        thumbs.displaysPending = true;
        SetTimer(state->window, TIMER_THUMB_DISPLAYS, kThumbDisplaysDelayMs, nullptr);
    }
}

void onThumbDisplaysTimer(AppState& state) {
    KillTimer(state.window, TIMER_THUMB_DISPLAYS);
    state.thumbs.displaysPending = false;
    updateThumbnailDisplays(state);
}

void onThumbRedrawTimer(AppState& state) {
    KillTimer(state.window, TIMER_THUMB_REDRAW);
    redrawWaitingRows(state.thumbs, state.controls.fileList);
}

void onCancelThumbs(AppState& state) {
    cancelThumbnails(state.thumbs);
    updateThumbnailDisplays(state);
}

void unwatchListScrolling(AppState& state) {
    if (state.controls.fileList) RemoveWindowSubclass(state.controls.fileList, listScrollProc, kListScrollSubclass);
}

void watchListScrolling(HWND, AppState& state) {
    if (state.controls.fileList)
        SetWindowSubclass(state.controls.fileList, listScrollProc, kListScrollSubclass, reinterpret_cast<DWORD_PTR>(&state));
}
