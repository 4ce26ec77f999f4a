#include "app/dialog_window_win.h"

#include <algorithm>
#include <utility>

#include "app/modal_loop_win.h"
#include "common/long_paths.h"

namespace {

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

}  // namespace

HWND createDialogWindow(HWND owner, const wchar_t* className, const wchar_t* title, int width, int height,
                        void* request) {
    const POINT at = centredOnOwner(owner, width, height);
    return CreateWindowExW(WS_EX_DLGMODALFRAME, className, title, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                           at.x, at.y, width, height, owner, nullptr,
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), request);
}

LRESULT keepCreateParam(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(dialog, message, wParam, lParam);  // sets the title
}

bool runOwnedDialog(HWND dialog, HWND owner, HWND firstFocus, const bool& done) {
    HWND focusBefore = GetFocus();
    SetFocus(firstFocus);
    EnableWindow(owner, FALSE);
    runModalLoop(dialog, done);
    if (IsWindow(dialog)) closeOwnedDialog(dialog);  // the loop left for the program's quit message
    if (!IsWindow(owner)) return false;
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
    if (focusBefore && IsWindow(focusBefore)) SetFocus(focusBefore);
    return true;
}

void closeOwnedDialog(HWND dialog) {
    if (HWND owner = GetWindow(dialog, GW_OWNER)) EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
}

HWND createDialogChild(HWND dialog, const wchar_t* className, const wchar_t* text, DWORD style, const DialogPlace& at,
                       int id) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, at.x, at.y, at.width, at.height, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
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

void setDialogFont(HWND dialog, MessageFont& font, int dpi) {
    if (MessageFont made = createMessageFont(dpi)) {
        applyFontToChildren(dialog, made.get());
        font = std::move(made);
    }
}

void followDialogDpi(HWND dialog, int newDpi, const DialogPlace* places, std::size_t count, int& dpi,
                     MessageFont& font, const RECT* suggested) {
    if (newDpi > 0 && newDpi != dpi) {
        HWND child = GetWindow(dialog, GW_CHILD);
        for (std::size_t i = 0; i < count && child; ++i) {
            const DialogPlace& at = places[i];
            SetWindowPos(child, nullptr, at.x, at.y, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
            child = GetWindow(child, GW_HWNDNEXT);
        }
        dpi = newDpi;
        setDialogFont(dialog, font, newDpi);
    }
    if (suggested) {
        SetWindowPos(dialog, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
