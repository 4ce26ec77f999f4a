#pragma once
// WM_NOTIFY of the main window, by sending control and notification code.
#include <windows.h>

struct AppState;

LRESULT routeNotification(HWND mainWindow, AppState& state, LPARAM header);
