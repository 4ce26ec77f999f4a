#include "app/thumbnail_events_win.h"

#include <commctrl.h>

#include "app/app_state.h"
#include "app/refresh_view_win.h"
#include "app/status_display_win.h"
#include "common/post_result_win.h"
#include "listview/list_view_win.h"
#include "thumbs/thumb_pipeline_win.h"

namespace {

bool iconView(const AppState& state) { return state.list.viewMode == ViewMode::Icons; }

void updateThumbnailDisplays(AppState& state) {
    updateStatusText(state);
    updateProgressBar(state);
    updateCancelButton(state.controls.cancelThumbsButton, state.thumbs, iconView(state));
    updateBusyLabel(state);
}

constexpr UINT_PTR kListScrollSubclass = 1;

LRESULT CALLBACK listScrollProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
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
    if (acceptThumbResult(state->thumbs, state->controls.fileList, state->list, payload))
        updateThumbnailDisplays(*state);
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
