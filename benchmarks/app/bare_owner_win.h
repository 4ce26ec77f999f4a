#pragma once
// The owner window of a bare control: a plain pop-up over the given screen rectangle,
// whose window procedure answers the control's notifications and does nothing else.
#include <windows.h>

inline HWND createBareOwner(const wchar_t* className, WNDPROC procedure, const RECT& onScreen) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&windowClass);  // fails harmlessly once the class is there
    return CreateWindowExW(0, className, L"", WS_POPUP | WS_VISIBLE, onScreen.left, onScreen.top,
                           onScreen.right - onScreen.left, onScreen.bottom - onScreen.top, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}
