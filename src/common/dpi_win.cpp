/*
 * Answers DPI questions through a chain of fallbacks: the window's own DPI, then the system's,
 * then the screen device context's, and 96 at the end. Functions found by name in user32 are kept
 * in function-local statics, so each lookup runs once, on first use, and a null result is kept
 * too. The metric and column helpers build on these answers and on rescaleForDpi.
 */
#include "common/dpi_win.h"

#include <commctrl.h>

#include "common/dpi.h"

namespace {

// A function of user32 that older systems lack, or null.
template <typename Function>
Function user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    // Through a generic function pointer: a direct cast between unrelated function types warns.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

int screenDpi() {
    HDC screen = GetDC(nullptr);
    if (!screen) return kBaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

}  // namespace

int windowDpi(HWND window) {
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        // GetDpiForWindow gives 0 for an invalid window handle; that falls through to the system
        // DPI.
        if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
    }
    return systemDpi();
}

int systemDpi() {
    static const auto getDpiForSystem = user32Function<GetDpiForSystemFn>("GetDpiForSystem");
    if (getDpiForSystem) {
        if (const UINT dpi = getDpiForSystem()) return static_cast<int>(dpi);
    }
    return screenDpi();
}

int systemMetricForDpi(int index, int dpi) {
    static const auto forDpi = user32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
    // GetSystemMetrics answers for the system DPI, so scaling starts there: 16 pixels at 96 become
    // 24 at 144.
    return rescaleForDpi(GetSystemMetrics(index), systemDpi(), dpi);
}

void rescaleListColumns(HWND list, int fromDpi, int toDpi) {
    if (!list || fromDpi == toDpi) return;
    HWND header = ListView_GetHeader(list);
    // Without a header control the count is 0 and the loop does nothing.
    const int columns = header ? Header_GetItemCount(header) : 0;
    for (int i = 0; i < columns; ++i) {
        const int width = ListView_GetColumnWidth(list, i);
        ListView_SetColumnWidth(list, i, rescaleForDpi(width, fromDpi, toDpi));
    }
}
