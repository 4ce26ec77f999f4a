#pragma once
// Keys pressed in the file list (LVN_KEYDOWN); the list's own handling goes on as usual.
#include <windows.h>
#include <commctrl.h>

struct AppState;

// Ctrl+A selects every row; Enter opens and Delete deletes the selected file (with or
// without Ctrl). Any other key: nothing.
void onListKeyDown(HWND mainWindow, AppState& state, const NMLVKEYDOWN& key);

// Selects every row of the file list and focuses the first; nothing with no rows.
void selectAllRows(AppState& state);

// LVN_ODFINDITEMW: the row the list asks for when the user types the start of a name
// (letters typed quickly are gathered by the list), or an item by its parameter (the
// entry's position). Returns the row, or -1.
LRESULT findListItem(AppState& state, const NMLVFINDITEMW& request);
