#pragma once
// The menu bar and the file list's context menu.
#include <windows.h>

#include "common/unique_handle_win.h"

struct AppState;

// The menu bar with File, View, Tools (with the Duplicate analysis submenu) and Help.
// When one of its menus cannot be created, the bar comes back empty (or null).
HMENU buildMenuBar();

// Open, Show in folder, Copy path, Delete, Refresh; null when it cannot be created.
UniqueMenu buildListContextMenu();

// WM_CONTEXTMENU from the file list; screenPoint is the message's lParam (both
// coordinates -1 when the keyboard asked for the menu).
void showListContextMenu(HWND mainWindow, AppState& state, LPARAM screenPoint);
