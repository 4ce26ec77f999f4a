#pragma once
// What the program's small modal windows (the date range and reclaim dialogs) share:
// their controls placed from one table of places, their font, and following a move to
// a display of another DPI.
#include <windows.h>

#include <cstddef>

#include "app/date_range_layout.h"
#include "common/message_font_win.h"

// A visible child control of the dialog at the given place.
HWND createDialogChild(HWND dialog, const wchar_t* className, const wchar_t* text, DWORD style, const DialogPlace& at,
                       int id);

// The dialog's own font for its DPI, given to every control before the old one goes.
void setDialogFont(HWND dialog, MessageFont& font, int dpi);

// WM_DPICHANGED: the controls (in the order they were created) go to their places for
// the new DPI and get the font made for it; the window takes the rectangle the system
// suggests. dpi is the one the dialog is made for, updated here.
void followDialogDpi(HWND dialog, int newDpi, const DialogPlace* places, std::size_t count, int& dpi,
                     MessageFont& font, const RECT* suggested);
