#pragma once
// The "Keep folders" dialog: the folders whose files are always kept, a path to add (typed
// or picked), Remove and Close. A small modal window whose message loop the caller runs,
// like the date range dialog. Every change reaches the duplicate panel at once.
#include <windows.h>

#include "common/message_font_win.h"

struct AppState;

// Shared by runKeepFoldersDialog and the dialog's window for as long as the window lives.
struct KeepFoldersRequest {
    HWND owner = nullptr;  // the main window
    AppState* state = nullptr;
    HWND list = nullptr;  // set by the dialog when it creates its controls
    HWND pathEdit = nullptr;
    bool done = false;  // closed
    int dpi = 96;
    MessageFont font;
};

LRESULT CALLBACK KeepFoldersDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Tools > Duplicate analysis > Keep folders...: shows the dialog over the main window
// (disabled meanwhile) until Close, Escape or the close button.
void runKeepFoldersDialog(HWND mainWindow, AppState& state);
