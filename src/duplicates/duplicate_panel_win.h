#pragma once
// Call sites of the duplicate results panel that the shell already reaches.
// Each is a no-op until the duplicate panel fills it in.
#include <windows.h>

#include "duplicates/duplicate_state.h"

// Refills the groups list from the current result (shows or hides the panel).
void fillDuplicateGroups(HWND groupsList, DuplicateState& dup);
// A selection change in the groups list.
void onDuplicateGroupChanged(HWND mainWindow, DuplicateState& dup);
