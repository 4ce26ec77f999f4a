#pragma once
// Selection changes in the file list: the preview follows the selection, once per click or
// key however many rows it changed, and changes of many rows at once are made without a
// redraw per row.
#include <windows.h>

struct AppState;

// Installs, and removes, the handling of clicks and keys that may change the selection of
// many rows at once.
void watchListSelection(AppState& state);
void unwatchListSelection(AppState& state);

// A row's selection changed (LVN_ITEMCHANGED, NM_CLICK): previews the lowest selected
// row's file, at once or, while a click or key changes many rows, once it is through.
void onListSelectionChanged(AppState& state);

// Runs change on the list with its per-row redraws switched off, then redraws the list
// once: a selection change of many rows otherwise invalidates each row on its own, a
// call into the window system per row (a minute for 700,000 rows under Wine).
template <class Change>
void changeWithoutRowRedraws(HWND list, Change change) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    change();
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}
