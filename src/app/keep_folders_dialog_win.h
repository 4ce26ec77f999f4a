#pragma once
// The "Keep folders" dialog: the folders whose files are always kept, a path to add (typed
// or picked), Remove and Close. A small modal window (dialog_window_win.h). Every change
// reaches the duplicate panel at once.
#include <windows.h>

struct AppState;

// The window class, registered at start-up.
inline constexpr wchar_t kKeepFoldersClass[] = L"Orvane_KeepFoldersClass";

// Tools > Duplicate analysis > Keep folders...: shows the dialog over the main window
// (disabled meanwhile) until Close, Escape or the close button.
void runKeepFoldersDialog(HWND mainWindow, AppState& state);
