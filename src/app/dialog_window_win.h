#pragma once
// The program's own modal dialogs (date range, reclaim, keep folders) share one window
// procedure: it makes the controls from the dialog's table, gives them the font, follows a
// move to a display of another DPI, takes Enter as the default button and Escape as
// Cancel, and ends the caller's loop however the window goes. A dialog only lists its
// controls, their places (a layout like date_range_layout.h) and what its commands do.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/dialog_place.h"
#include "common/message_font_win.h"

// One control of a dialog; its place is the layout's of the same index.
struct DialogControl {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;  // WS_CHILD | WS_VISIBLE are added
    int id;
};

// Shared by runDialog and the dialog's window for as long as the window lives.
struct DialogRequest {
    HWND owner = nullptr;
    const wchar_t* className = nullptr;  // one of the dialog classes registered at start-up
    const wchar_t* title = nullptr;
    std::span<const DialogControl> controls;
    DialogLayout layout{};
    std::size_t firstFocus = 0;  // the control focused when the dialog opens
    int defaultId = 0;           // the button Enter presses; 0: IDOK reaches onCommand as it is
    int cancelId = 0;            // the button that ends the dialog like Escape and the close button
    // After the controls are made: what they show at first.
    std::function<void(HWND dialog)> onCreate;
    // Every other command, with its control's id and notification code. A command that
    // finishes the dialog calls endDialog.
    std::function<void(HWND dialog, int id, int code)> onCommand;

    std::vector<HWND> made;  // the controls, in the table's order
    int dpi = kBaseDpi;      // in: the owner's; then the one the controls and font are made for
    MessageFont font;        // the controls' font; outlives the dialog's window
    bool accepted = false;   // ended by endDialog(dialog, true)
    bool done = false;       // ended, however
};

// Shows the dialog centred on its owner, the owner disabled meanwhile, until it ends.
// False when the owner was closed meanwhile (its state is gone then); a dialog that could
// not be made ends at once, not accepted.
bool runDialog(DialogRequest& request);

// Ends the dialog from one of its commands.
void endDialog(HWND dialog, bool accepted);

// The window procedure of every class of these dialogs.
LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The text of an edit control.
std::wstring editText(HWND edit);

// Whether the path names an existing folder (asked in the form that takes long paths).
bool isExistingFolder(const std::wstring& path);
