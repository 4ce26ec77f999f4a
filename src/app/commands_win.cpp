/*
 * Turns a WM_COMMAND into a function call by looking its id up in two tables. The first holds
 * handlers that need only the window; the second, searched only when the state exists, holds those
 * that also take the state. A row of the second table may name one notification code, so a
 * control's other notifications go back to the caller as unhandled. Small lambdas fit functions
 * with other parameters to the tables' signature.
 */
#include "app/commands_win.h"

#include "orvane_version.h"

#include "app/app_state.h"
#include "app/compare_window_win.h"
#include "app/details_wait_win.h"
#include "app/duplicate_control_win.h"
#include "app/duplicate_panel_win.h"
#include "app/file_actions_win.h"
#include "app/ids.h"
#include "app/keep_folders_dialog_win.h"
#include "app/reclaim_control_win.h"
#include "app/recycle_selection_win.h"
#include "app/refresh_view_win.h"
#include "app/scan_control_win.h"
#include "app/thumbnail_events_win.h"
#include "app/view_controls_win.h"
#include "common/dialogs_win.h"

namespace {

// The busy label's Cancel stops the work the label tells of: a reclaim stops after the
// file at hand, a move to the Recycle Bin before its next batch; work waiting for details
// goes on with what was read.
void onCancelBusyWork(HWND main, AppState& state) {
    // Tested in this order, so with both flags set only the reclaim is stopped. The last branch
    // tests nothing: it is taken whenever neither of the two runs.
    if (state.dup.reclaim.running) onCancelReclaim(state);
    else if (state.recycle.running) onCancelRecycle(state);
    else endDetailsWait(main, state, false);
}

void showAbout(HWND main) {
    // ORVANE_VERSION must expand to a string literal: it is joined to its neighbours at compile
    // time, and pieces without a prefix become wide through the L of the others.
    showMessageBox(main,
                   L"Orvane v" ORVANE_VERSION " alpha\n\n"
                   L"A light desktop tool for fast browsing, filtering and analysis of media files.\n\n"
                   L"Features:\n"
                   L"- Folder tree and file list with Details and Icons views\n"
                   L"- Search with type and date filters, including a custom range\n"
                   L"- Asynchronous scanning and rendering in portions\n"
                   L"- Image and video thumbnails with a cache and a worker queue\n"
                   L"- Duplicate analysis by size only, by exact hash, and by exact hash plus name and extension\n"
                   L"- Similar pictures: resized, re-saved and converted copies of a photo\n"
                   L"- Quick presets and a performance status\n\n"
                   L"Licensed under the MIT License.\n"
                   L"Developed step by step; this is an alpha.",
                   L"About Orvane", MB_OK | MB_ICONINFORMATION);
}

// Cannot collide with a real code, since HIWORD gives 0 to 65535.
constexpr int kAnyCode = -1;

// Rows that work before the state exists (and after it is gone).
struct StatelessRoute {
    int id;
    // A plain function pointer, so a lambda in the table may not capture anything.
    void (*handle)(HWND main);
};

// SC_CLOSE is 0xF060 and arrives here as an ordinary command id. WM_CLOSE is posted, not sent, so
// it is dealt with after this command has returned.
const StatelessRoute kStatelessRoutes[] = {
    {SC_CLOSE, [](HWND main) { PostMessageW(main, WM_CLOSE, 0, 0); }},  // "Exit", as the close button
    {IDM_ABOUT, showAbout},
};

struct Route {
    int id;
    // A menu sends code 0 and an accelerator 1, so a command reachable both ways needs kAnyCode.
    // BN_CLICKED is 0 too.
    int code;  // the notification handled, or kAnyCode
    void (*handle)(HWND main, AppState& state);
};

// Keep one row per id: the search ends at the first match, so a second row for another code of the
// same id would never be reached.
const Route kRoutes[] = {
    // Accelerators, the menu bar and the file list's context menu.
    {IDM_SEARCH, kAnyCode, [](HWND, AppState& s) { focusSearchBox(s); }},
    {IDM_REFRESH, kAnyCode, rescanSelectedFolder},
    {IDM_REFRESH_CONTEXT, kAnyCode, rescanSelectedFolder},
    {IDM_OPEN_FOLDER, kAnyCode, openFolderCommand},
    {IDM_OPEN, kAnyCode, [](HWND, AppState& s) { openSelectedFile(s); }},
    {IDM_SHOW_IN_FOLDER, kAnyCode, showSelectedInFolder},
    {IDM_COPY_PATH, kAnyCode, copySelectedPath},
    {IDM_DELETE, kAnyCode, deleteSelectedFile},
    {IDM_RECYCLE, kAnyCode, recycleSelectedFiles},
    {IDM_PROPERTIES, kAnyCode, showSelectedProperties},
    {IDM_DUP_QUICK, kAnyCode, [](HWND m, AppState& s) { onDuplicateAnalysisCommand(m, s, DuplicateMode::SizeOnly); }},
    {IDM_DUP_EXACT, kAnyCode, [](HWND m, AppState& s) { onDuplicateAnalysisCommand(m, s, DuplicateMode::ExactHash); }},
    {IDM_DUP_EXACT_NAME, kAnyCode,
     [](HWND m, AppState& s) { onDuplicateAnalysisCommand(m, s, DuplicateMode::ExactHashNameExt); }},
    {IDM_DUP_SIMILAR, kAnyCode,
     [](HWND m, AppState& s) { onDuplicateAnalysisCommand(m, s, DuplicateMode::SimilarPictures); }},
    {IDM_DUP_LAST, kAnyCode, showLastDuplicateResult},
    {IDM_DUP_CLEAR, kAnyCode, clearDuplicateResult},
    {IDM_DUP_EXPORT, kAnyCode, exportDuplicateResult},
    {IDM_DUP_APPLY_ALL, kAnyCode, onApplyPolicyToAllGroups},
    {IDM_DUP_RECLAIM, kAnyCode, onReclaimSpace},
    {IDM_DUP_KEEP_FOLDERS, kAnyCode, [](HWND m, AppState& s) { runKeepFoldersDialog(m, s); }},
    {IDM_TOP200, kAnyCode, onTop200},
    // Controls of the main window: only the notification named is handled.
    {IDC_SEARCH, EN_CHANGE, onSearchChanged},
    {IDC_TYPE_FILTER, CBN_SELCHANGE, onTypeChanged},
    {IDC_PRESET, CBN_SELCHANGE, onPresetChanged},
    {IDC_VIEW_MODE, CBN_SELCHANGE, onViewModeChanged},
    {IDC_DATE_FILTER, CBN_SELCHANGE, onDateChanged},
    {IDC_KEEP_POLICY, CBN_SELCHANGE, onKeepPolicyChanged},
    {IDC_APPLY_POLICY, kAnyCode, onApplyPolicy},
    {IDC_MARK_KEEP, kAnyCode, [](HWND m, AppState& s) { onMarkSelected(m, s, true); }},
    {IDC_MARK_DELETE, kAnyCode, [](HWND m, AppState& s) { onMarkSelected(m, s, false); }},
    {IDC_CLEAR_MANUAL, kAnyCode, onClearManual},
    {IDC_COMPARE_GROUP, BN_CLICKED, openCompareWindow},
    {IDC_ONLY_KEPT_GROUPS, BN_CLICKED, onOnlyKeptGroupsClicked},
    {IDC_RECURSIVE, BN_CLICKED, onRecursiveClicked},
    {IDC_CANCEL_THUMBS, BN_CLICKED, [](HWND, AppState& s) { onCancelThumbs(s); }},
    {IDC_CANCEL_RECLAIM, BN_CLICKED, onCancelBusyWork},
};

}  // namespace

bool routeCommand(HWND main, AppState* state, WPARAM wParam, LPARAM) {
    // The low word is the id and the high word the code: an edit box's EN_CHANGE arrives as 0x0300
    // above its id.
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    for (const StatelessRoute& route : kStatelessRoutes) {
        if (route.id == id) {
            route.handle(main);
            return true;
        }
    }
    // Handlers of the second table take the state by reference, so a null one must stop here.
    if (!state) return false;
    for (const Route& route : kRoutes) {
        if (route.id != id) continue;
        // EN_SETFOCUS from the search box, for example, finds its row but is not EN_CHANGE, so it
        // is left to the default procedure.
        if (route.code != kAnyCode && route.code != code) return false;
        // Handlers report nothing back: the command counts as handled whatever they did.
        route.handle(main, *state);
        return true;
    }
    return false;
}
