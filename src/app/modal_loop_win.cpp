#include "app/modal_loop_win.h"

void runModalLoop(HWND window, const bool& done) {
    MSG msg{};
    while (!done) {
        // A message sent from another thread (a button "invoked" by an accessibility tool)
        // is handled inside PeekMessageW and may finish the window without anything being
        // posted: the wait returns for sent messages too, and done is looked at again.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The quit message belongs to the program's own loop: leave it for that loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (IsDialogMessageW(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void wakeModalLoop(HWND owner) {
    if (owner) PostMessageW(owner, WM_NULL, 0, 0);
}
