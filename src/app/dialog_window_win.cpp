#include "app/dialog_window_win.h"

#include <algorithm>
#include <utility>

#include "common/dpi_win.h"
#include "common/long_paths.h"

namespace {

DialogRequest* requestOf(HWND dialog) {
    return reinterpret_cast<DialogRequest*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// Where a dialog of this size opens: centred on its owner, moved inside the work area of
// the owner's monitor where it would stick out. (A pop-up made at CW_USEDEFAULT opens at
// the screen's top-left corner.)
POINT centredOnOwner(HWND owner, int width, int height) {
    RECT around{};
    if (!owner || !GetWindowRect(owner, &around)) around = {0, 0, width, height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const RECT area = GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)
                          ? monitor.rcWork
                          : around;
    LONG x = around.left + (around.right - around.left - width) / 2;
    LONG y = around.top + (around.bottom - around.top - height) / 2;
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    return {x, y};
}

// The loop runs with the owner disabled, so Tab, Enter and Escape work inside the dialog
// through IsDialogMessageW (Enter arrives as IDOK, Escape as IDCANCEL). It ends when done
// is set, also when that happens inside a message sent from another thread. The
// accelerators are not offered here: while the dialog is open only its own keys count. A
// quit message is left for the program's own loop; the dialog is then still there.
void runModalLoop(HWND dialog, const bool& done) {
    MSG msg{};
    while (!done) {
        // A message sent from another thread (a button "invoked" by an accessibility tool)
        // is handled inside PeekMessageW and may finish the dialog without anything being
        // posted: the wait returns for sent messages too, and done is looked at again.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The owner is enabled first, as the system's own dialogs do, so that activation goes
// back to the owner and not to another program's window (a disabled owner cannot take it
// when the dialog goes).
void closeOwnedDialog(HWND dialog) {
    if (HWND owner = GetWindow(dialog, GW_OWNER)) EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
}

void setDialogFont(HWND dialog, DialogRequest& request) {
    if (MessageFont made = createMessageFont(request.dpi)) {
        applyFontToChildren(dialog, made.get());
        request.font = std::move(made);
    }
}

LRESULT onCreate(HWND dialog) {
    DialogRequest* request = requestOf(dialog);
    if (!request) return 0;
    request->dpi = windowDpi(dialog);
    for (std::size_t i = 0; i < request->made.size(); ++i) {
        const DialogControl& c = request->controls[i];
        const DialogPlace at = scaledPlace(request->layout.places[i], request->dpi);
        request->made[i] = CreateWindowExW(0, c.className, c.text, WS_CHILD | WS_VISIBLE | c.style, at.x, at.y,
                                           at.width, at.height, dialog,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
    }
    setDialogFont(dialog, *request);
    if (request->onCreate) request->onCreate(dialog);
    return 0;
}

// Moved to a display of another DPI: the controls go to their places for it and get the
// font made for it; the window takes the rectangle the system suggests.
LRESULT onDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) {
    DialogRequest* request = requestOf(dialog);
    if (!request) return 0;
    const int dpi = HIWORD(wParam);
    if (dpi > 0 && dpi != request->dpi) {
        request->dpi = dpi;
        for (std::size_t i = 0; i < request->made.size(); ++i) {
            const DialogPlace at = scaledPlace(request->layout.places[i], dpi);
            SetWindowPos(request->made[i], nullptr, at.x, at.y, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        setDialogFont(dialog, *request);
    }
    if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
        SetWindowPos(dialog, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

LRESULT onCommand(HWND dialog, WPARAM wParam) {
    DialogRequest* request = requestOf(dialog);
    if (!request) return 0;
    int id = LOWORD(wParam);
    if (id == IDCANCEL || (id == request->cancelId && request->cancelId != 0)) {
        endDialog(dialog, false);
        return 0;
    }
    if (id == IDOK && request->defaultId != 0) id = request->defaultId;
    if (request->onCommand) request->onCommand(dialog, id, HIWORD(wParam));
    return 0;
}

// However the window goes (also with its owner), the caller's loop must end, and the
// request, which lives on the caller's side, is no longer referred to. The loop may be
// waiting for a message that never comes when the dialog was ended from a sent message (a
// button "invoked" by an accessibility tool sends BM_CLICK), so a harmless one is posted
// to the owner, as the system's own dialogs do.
LRESULT onNcDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (DialogRequest* request = requestOf(dialog)) {
        request->done = true;
        if (request->owner) PostMessageW(request->owner, WM_NULL, 0, 0);
    }
    SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
    return DefWindowProcW(dialog, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(dialog, message, wParam, lParam);  // sets the title
    }
    case WM_CREATE: return onCreate(dialog);
    case WM_COMMAND: return onCommand(dialog, wParam);
    case WM_CLOSE: endDialog(dialog, false); return 0;
    case WM_DPICHANGED: return onDpiChanged(dialog, wParam, lParam);
    case WM_NCDESTROY: return onNcDestroy(dialog, message, wParam, lParam);
    default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

void endDialog(HWND dialog, bool accepted) {
    if (DialogRequest* request = requestOf(dialog)) {
        request->accepted = accepted;
        request->done = true;
    }
    closeOwnedDialog(dialog);
}

bool runDialog(DialogRequest& request) {
    HWND owner = request.owner;
    const int ownerDpi = request.dpi;
    const DialogLayout& layout = request.layout;
    request.made.assign(std::min(request.controls.size(), layout.places.size()), nullptr);
    const int width = scaleForDpi(layout.outerWidth, ownerDpi);
    const int height = scaleForDpi(layout.outerHeight, ownerDpi);
    const POINT at = centredOnOwner(owner, width, height);
    HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, request.className, request.title,
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, at.x, at.y, width, height, owner,
                                  nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                                  &request);
    if (!dialog) return true;
    // Opened on a display of another DPI than the owner's: sized for its own.
    if (request.dpi != ownerDpi) {
        SetWindowPos(dialog, nullptr, 0, 0, scaleForDpi(layout.outerWidth, request.dpi),
                     scaleForDpi(layout.outerHeight, request.dpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    HWND focusBefore = GetFocus();
    if (request.firstFocus < request.made.size()) SetFocus(request.made[request.firstFocus]);
    EnableWindow(owner, FALSE);
    runModalLoop(dialog, request.done);
    if (IsWindow(dialog)) closeOwnedDialog(dialog);  // the loop left for the program's quit message
    if (!IsWindow(owner)) return false;
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
    if (focusBefore && IsWindow(focusBefore)) SetFocus(focusBefore);
    return true;
}

std::wstring editText(HWND edit) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool isExistingFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(extendedLengthPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
