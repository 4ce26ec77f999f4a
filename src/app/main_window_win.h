#pragma once
// The main window's procedure: one line per message, each handed to a named function.
#include <windows.h>

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
