#include "app/commands_win.h"

#include "app/app_state.h"
#include "app/ids.h"
#include "app/refresh_view_win.h"
#include "app/scan_control_win.h"
#include "app/thumbnail_events_win.h"
#include "app/view_controls_win.h"
#include "common/dialogs_win.h"

namespace {

void showAbout(HWND main) {
    showMessageBox(main,
                   L"Orvane v0.2 alpha\n\n"
                   L"A light desktop tool for fast browsing, filtering and analysis of media files.\n\n"
                   L"Features:\n"
                   L"- Folder tree and file list with Details and Icons views\n"
                   L"- Search with type and date filters, including a custom range\n"
                   L"- Asynchronous scanning and rendering in portions\n"
                   L"- Image and video thumbnails with a cache and a worker queue\n"
                   L"- Duplicate analysis by size only, by exact hash, and by exact hash plus name and extension\n"
                   L"- Quick presets and a performance status\n\n"
                   L"Licensed under the MIT License.\n"
                   L"Developed step by step; this is an alpha.",
                   L"About Orvane", MB_OK | MB_ICONINFORMATION);
}

// Commands whose meaning does not depend on a notification code.
bool routeMenuCommand(HWND main, AppState& state, int id) {
    switch (id) {
    case IDM_SEARCH: focusSearchBox(state); return true;
    case IDM_REFRESH: rescanSelectedFolder(main, state); return true;
    case IDM_REFRESH_CONTEXT: rescanSelectedFolder(main, state); return true;
    case IDM_OPEN_FOLDER: openFolderCommand(main, state); return true;
    case IDM_TOP200: onTop200(main, state); return true;
    default: return false;
    }
}

// Control notifications: only the expected code is handled.
bool routeControlCommand(HWND main, AppState& state, int id, int code) {
    switch (id) {
    case IDC_SEARCH: return code == EN_CHANGE && (onSearchChanged(main, state), true);
    case IDC_TYPE_FILTER: return code == CBN_SELCHANGE && (onTypeChanged(main, state), true);
    case IDC_PRESET: return code == CBN_SELCHANGE && (onPresetChanged(main, state), true);
    case IDC_VIEW_MODE: return code == CBN_SELCHANGE && (onViewModeChanged(main, state), true);
    case IDC_DATE_FILTER: return code == CBN_SELCHANGE && (onDateChanged(main, state), true);
    case IDC_RECURSIVE: return code == BN_CLICKED && (onRecursiveClicked(main, state), true);
    case IDC_CANCEL_THUMBS: return code == BN_CLICKED && (onCancelThumbs(state), true);
    default: return false;
    }
}

}  // namespace

bool routeCommand(HWND main, AppState* state, WPARAM wParam, LPARAM) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == SC_CLOSE) return PostMessageW(main, WM_CLOSE, 0, 0), true;
    if (id == IDM_ABOUT) return showAbout(main), true;
    if (!state) return false;
    return routeMenuCommand(main, *state, id) || routeControlCommand(main, *state, id, code);
}
