#pragma once
// For tests that start a built program as a process of its own: its path as Windows
// reads it, and its main window.
#include <windows.h>

#include <string>

namespace testsupport {

// A path the build passes in (ORVANE_EXE_PATH, ...): under Wine a Unix path, reached
// through drive Z:; either way with backslashes.
inline std::wstring windowsPath(std::wstring path) {
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

// The Orvane main window that belongs to the process, or null while there is none.
inline HWND mainWindowOf(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND window;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (owner == s->processId && std::wstring(className) == L"Orvane_MainWindowClass") {
                s->window = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.window;
}

}  // namespace testsupport
