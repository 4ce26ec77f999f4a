#pragma once
// The custom date range dialog. Its window and nested loop come with the date
// range dialog; the shell already registers its class and reaches it from the date box.
#include <windows.h>

struct AppState;

LRESULT CALLBACK DateRangeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks for a custom range; true when the user confirmed one (the range is then
// stored, the box updated and the view refreshed), false when cancelled.
bool openDateRangeDialog(HWND mainWindow, AppState& state);
