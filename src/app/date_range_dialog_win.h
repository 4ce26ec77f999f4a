#pragma once
// The custom date range dialog: a small modal window with a From and a To date picker.
// The caller runs its message loop, so Tab moves between the pickers and the buttons.
#include <windows.h>

#include "common/message_font_win.h"

struct AppState;

// Shared by runDateRangeDialog and the dialog's window for as long as the window lives.
struct DateRangeRequest {
    HWND owner = nullptr;       // the main window
    HWND fromPicker = nullptr;  // set by the dialog when it creates its controls
    HWND toPicker = nullptr;
    bool accepted = false;  // OK passed the check
    bool done = false;      // accepted, cancelled or closed
    SYSTEMTIME from{};      // in: the range's first day; out: the From picker's value
    SYSTEMTIME to{};        // in: the range's last day; out: the To picker's value
    int dpi = 96;           // the DPI the dialog's controls and font are made for
    MessageFont font;       // the controls' font; outlives the dialog's window
};

LRESULT CALLBACK DateRangeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The date box's "Custom" item was chosen. Shows the dialog with the current custom range;
// OK sets the range, selects the custom item and rebuilds the view; Cancel or closing
// puts the box back on the date filter still in force.
void runDateRangeDialog(AppState& state, HWND mainWindow);
