#pragma once
// The custom date range dialog: a small modal window with a From and a To date picker.
#include <windows.h>

struct AppState;

// The window class, registered at start-up.
inline constexpr wchar_t kDateRangeClass[] = L"Orvane_DateRangeClass";

// The date box's "Custom" item was chosen. Shows the dialog with the current custom range;
// OK sets the range, selects the custom item and rebuilds the view; Cancel or closing
// puts the box back on the date filter still in force.
void runDateRangeDialog(AppState& state, HWND mainWindow);
