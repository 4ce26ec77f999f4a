#include "duplicates/duplicate_panel_win.h"

// The duplicate panel fills this in: one row per group of dupResult, panel shown when there are groups.
void fillDuplicateGroups(HWND, DuplicateState&) {}

// The duplicate panel fills this in: narrows the file list to the selected group.
void onDuplicateGroupChanged(HWND, DuplicateState&) {}
