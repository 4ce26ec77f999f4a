#pragma once
// The message loop of the program's own modal windows: the caller runs it with the
// owner disabled, so Tab and Enter work inside the window through IsDialogMessageW.
#include <windows.h>

// Runs until done is set (by the window's own code, however it ends), also when that
// happens inside a message sent from another thread. The accelerators are not offered
// here: while the window is open only its own keys count. A quit message is left for the
// program's own loop; the window is then still there, for the caller to close.
void runModalLoop(HWND window, const bool& done);

// Called when a modal window finishes: its loop may be waiting for a message that never
// comes when the window was finished from a sent message (a button "invoked" by an
// accessibility tool sends BM_CLICK), so a harmless one is posted to the owner, as the
// system's own dialogs do.
void wakeModalLoop(HWND owner);
