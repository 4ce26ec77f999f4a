#include "app/window_dpi_win.h"

#include <utility>

#include "app/app_state.h"
#include "app/layout_win.h"
#include "app/refresh_view_win.h"
#include "app/status_display_win.h"
#include "common/dpi.h"
#include "common/dpi_win.h"
#include "common/message_font_win.h"
#include "listview/list_view_win.h"

namespace {

// The report lists of the main window; their columns are sized in pixels.
void rescaleColumns(const MainControls& c, int fromDpi, int toDpi) {
    rescaleListColumns(c.fileList, fromDpi, toDpi);
    rescaleListColumns(c.dupGroupsList, fromDpi, toDpi);
}

}  // namespace

void fitNewWindowToDpi(HWND main, AppState& state) {
    rescaleColumns(state.controls, kBaseDpi, state.dpi);
    setWindowIcons(main, state.icons, state.dpi);
}

void onDpiChanged(HWND main, AppState& state, WPARAM wParam, LPARAM lParam) {
    const int dpi = HIWORD(wParam);
    if (dpi > 0 && dpi != state.dpi) {
        // The children take the new font before the old one is freed.
        if (MessageFont font = createMessageFont(dpi)) {
            applyFontToChildren(main, font.get());
            state.messageFont = std::move(font);
        }
        rescaleColumns(state.controls, state.dpi, dpi);
        setWindowIcons(main, state.icons, dpi);
        state.dpi = dpi;
        // The Icons view's cells grow with the font (the thumbnails keep their 64 pixels).
        if (iconView(state)) setIconSpacingForDpi(state.controls.fileList, dpi);
    }
    if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
        SetWindowPos(main, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A suggested rectangle of the same size brings no WM_SIZE: lay out here either way.
    layoutMainWindow(main, state);
    updateBusyLabel(state);
    // Other rows may be in sight now: they are given their thumbnails.
    onListScrolled(main, state);
}
