#include "thumbs/preview_panel_win.h"

// The preview panel's painting comes with the thumbnail pipeline; until then it only has default handling.
LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// The thumbnail pipeline fills this in: drops the previewed image and repaints.
void clearPreview(HWND) {}

// The thumbnail pipeline fills this in: decodes the selected image into the panel.
void loadPreview(HWND, HWND) {}
