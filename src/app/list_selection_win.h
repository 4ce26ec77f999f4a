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
