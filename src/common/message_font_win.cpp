#include "common/message_font_win.h"

#include <utility>

namespace {

BOOL CALLBACK setFontOnChild(HWND child, LPARAM context) {
    const auto* request = reinterpret_cast<const std::pair<HWND, HFONT>*>(context);
    // EnumChildWindows also visits grandchildren (a list's header, a combo's parts);
    // their own parent passes the font on to them.
    if (GetParent(child) == request->first)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(request->second), TRUE);
    return TRUE;
}

}  // namespace

MessageFont createMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        if (HFONT font = CreateFontIndirectW(&metrics.lfMessageFont)) return MessageFont(font);
    }
    LOGFONTW fallback{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(fallback), &fallback) == sizeof(fallback))
        return MessageFont(CreateFontIndirectW(&fallback));
    return MessageFont();
}

void applyFontToChildren(HWND parent, HFONT font) {
    if (!parent || !font) return;
    const std::pair<HWND, HFONT> request{parent, font};
    EnumChildWindows(parent, setFontOnChild, reinterpret_cast<LPARAM>(&request));
}
