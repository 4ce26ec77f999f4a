#pragma once
// What the program's small modal windows (the date range and reclaim dialogs) share:
// their controls placed from one table of places, their font, and following a move to
// a display of another DPI.
#include <windows.h>

#include <cstddef>
#include <string>

#include "app/date_range_layout.h"
#include "common/message_font_win.h"

// The dialog's window, owned by owner, with request as the window's user data from
// WM_NCCREATE on (see keepCreateParam); null when it could not be made.
HWND createDialogWindow(HWND owner, const wchar_t* className, const wchar_t* title, int width, int height,
                        void* request);

// WM_NCCREATE of a dialog made by createDialogWindow: keeps the request as user data.
LRESULT keepCreateParam(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog modally: the owner disabled, firstFocus focused, the caller's loop
// until done; then the owner enabled, activated and given its focus back. False when
// the owner was closed meanwhile (its state is gone then).
bool runOwnedDialog(HWND dialog, HWND owner, HWND firstFocus, const bool& done);

// Ends a dialog run by runOwnedDialog: its owner is enabled first, as the system's own
// dialogs do, so that activation goes back to the owner and not to another program's
// window (a disabled owner cannot take it when the dialog goes).
void closeOwnedDialog(HWND dialog);

// A visible child control of the dialog at the given place.
HWND createDialogChild(HWND dialog, const wchar_t* className, const wchar_t* text, DWORD style, const DialogPlace& at,
                       int id);

// The text of an edit control.
std::wstring editText(HWND edit);

// Whether the path names an existing folder (asked in the form that takes long paths).
bool isExistingFolder(const std::wstring& path);

// The dialog's own font for its DPI, given to every control before the old one goes.
void setDialogFont(HWND dialog, MessageFont& font, int dpi);

// WM_DPICHANGED: the controls (in the order they were created) go to their places for
// the new DPI and get the font made for it; the window takes the rectangle the system
// suggests. dpi is the one the dialog is made for, updated here.
void followDialogDpi(HWND dialog, int newDpi, const DialogPlace* places, std::size_t count, int& dpi,
                     MessageFont& font, const RECT* suggested);
