/*
 * Creates the system's message font and hands it to a window's child controls. With a DPI given,
 * the font description comes from the per-DPI call or, failing that, from the system-wide one with
 * its height rescaled; the stock GUI font stands in when neither leads to a font. The returned
 * MessageFont owns the handle, while applyFontToChildren only lends it, so the font must outlive
 * its use by those controls.
 */
#include "common/message_font_win.h"

#include <utility>

#include "common/dpi.h"
#include "common/dpi_win.h"

namespace {

BOOL CALLBACK setFontOnChild(HWND child, LPARAM context) {
    const auto* request = reinterpret_cast<const std::pair<HWND, HFONT>*>(context);
    // EnumChildWindows also visits grandchildren (a list's header, a combo's parts);
    // their own parent passes the font on to them.
    if (GetParent(child) == request->first)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(request->second), TRUE);
    // TRUE keeps the enumeration going to the next child.
    return TRUE;
}

using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// The system's message font as described for the given DPI; false when the system does not say.
bool messageFontForDpi(int dpi, LOGFONTW& font) {
    NONCLIENTMETRICSW metrics{};
    // The system reads cbSize to tell which layout of the structure it is given, so it is set
    // before the call.
    metrics.cbSize = sizeof(metrics);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto forDpi = user32 ? reinterpret_cast<SystemParametersInfoForDpiFn>(reinterpret_cast<void (*)()>(
                                     GetProcAddress(user32, "SystemParametersInfoForDpi")))
                               : nullptr;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, static_cast<UINT>(dpi))) {
        font = metrics.lfMessageFont;
        return true;
    }
    // Older systems describe the font for the system DPI only: scale its height.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return false;
    font = metrics.lfMessageFont;
    // A negative lfHeight, which means character height, keeps its sign: -12 at 96 DPI becomes -18
    // at 144.
    font.lfHeight = rescaleForDpi(font.lfHeight, systemDpi(), dpi);
    return true;
}

}  // namespace

MessageFont createMessageFont(int dpi) {
    LOGFONTW font{};
    if (messageFontForDpi(dpi, font)) {
        if (HFONT created = CreateFontIndirectW(&font)) return MessageFont(created);
    }
    LOGFONTW fallback{};
    // GetObjectW returns the number of bytes it stored, so only a completely filled description is
    // used.
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(fallback), &fallback) == sizeof(fallback)) {
        fallback.lfHeight = rescaleForDpi(fallback.lfHeight, systemDpi(), dpi);
        // The stock font is copied at the new height, which also gives the owner a font of its own
        // to delete.
        return MessageFont(CreateFontIndirectW(&fallback));
    }
    return MessageFont();
}

// Without a DPI the heights are taken just as the system reports them, with no rescaling.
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
    // The pair may live on the stack, because EnumChildWindows makes all its callbacks before it
    // returns.
    const std::pair<HWND, HFONT> request{parent, font};
    EnumChildWindows(parent, setFontOnChild, reinterpret_cast<LPARAM>(&request));
}
