// TEMPORARY stand-in for the message font owner; see standin_font_win.h.
#include "standin/standin_font_win.h"

MessageFont::MessageFont() {
    NONCLIENTMETRICSW metrics{};
    // The call needs the structure size filled in beforehand. If it fails, font_ stays null and
    // applyFontToChildren does nothing.
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        font_ = CreateFontIndirectW(&metrics.lfMessageFont);
}

MessageFont::~MessageFont() {
    // WM_SETFONT does not hand over ownership, so this object must outlive the controls using its
    // font.
    if (font_) DeleteObject(font_);
}

void applyFontToChildren(HWND parent, HFONT font) {
    if (!font) return;
    // Nested children are visited too. The font travels through the LPARAM because a lambda with
    // captures cannot become a callback pointer.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM f) -> BOOL {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(f), TRUE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(font));
}
