/*
 * Sorts the main window's WM_NOTIFY messages first by the control that sent them and then by
 * notification code, and passes each to the function that does the work. The folder tree, the file
 * list and the list of duplicate groups have a handler each. Both lists ask for the contents of
 * their rows through LVN_GETDISPINFOW, and the answer is written into the message's own structure.
 * The result of routeNotification goes back to the control, so codes whose result means something
 * return it, and everything else gives 0.
 */
#include "app/notifications_win.h"

#include <commctrl.h>

#include "app/app_state.h"
#include "app/compare_window_win.h"
#include "app/duplicate_panel_win.h"
#include "app/ids.h"
#include "app/list_drag_win.h"
#include "app/list_keys_win.h"
#include "app/list_selection_win.h"
#include "app/refresh_view_win.h"
#include "app/scan_control_win.h"
#include "app/view_controls_win.h"
#include "catalog/folder_tree_win.h"
#include "listview/list_view_win.h"
#include "thumbs/thumb_pipeline_win.h"

namespace {

void onTreeNotify(HWND main, AppState& state, const NMHDR& header) {
    // The cast is made before the code is known, so the extra fields may be read only in cases
    // that really carry an NMTREEVIEWW.
    const auto& tree = reinterpret_cast<const NMTREEVIEWW&>(header);
    switch (header.code) {
    case TVN_ITEMEXPANDINGW:
        // The same code announces collapsing too. Expanding is caught before the item opens, and
        // the 0 returned by the router lets it go on.
        if (tree.action & TVE_EXPAND) expandFolderItem(state.controls.treeView, tree.itemNew.hItem);
        break;
    case TVN_SELCHANGEDW: onTreeSelectionChanged(main, state, tree.itemNew.hItem); break;
    default: break;
    }
}

// The hint names the first and the last row about to be needed, both included.
void onRowsInSight(HWND main, AppState& state, const NMLVCACHEHINT& hint) {
    requestVisibleThumbnails(main, state);
    onDetailsRowsInSight(main, state, hint.iFrom, hint.iTo);
}

LRESULT onListNotify(HWND main, AppState& state, const NMHDR& header) {
    switch (header.code) {
    case LVN_COLUMNCLICK:
        onColumnClicked(main, state, reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        break;
    case LVN_GETDISPINFOW:
        // The control reads its answer from this same structure, hence the const_cast. displayText
        // is kept in the state, so it outlasts this call.
        fillDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)), state.catalog.entries,
                        state.catalog.details.get(), state.viewIndex, state.dup, state.list.displayText,
                        // Details shows no images: the shell's type icons (and what loading
                        // them costs) wait for the Icons view.
                        [&state](const MediaEntry& entry) {
                            return iconView(state) ? rowImage(state.thumbs, entry) : I_IMAGENONE;
                        });
        break;
    case LVN_ODCACHEHINT: onRowsInSight(main, state, reinterpret_cast<const NMLVCACHEHINT&>(header)); break;
    case NM_CLICK: onListSelectionChanged(state); break;
    // A virtual list reports a change to one row, or to all rows as row -1, here; a change to a
    // range of rows may come as LVN_ODSTATECHANGED instead. Both feed the same selection record,
    // and the follow-up work runs when noteSelectionChange returns true.
    case LVN_ITEMCHANGED:
        if (noteSelectionChange(state.list.selection, header.hwndFrom, reinterpret_cast<const NMLISTVIEW&>(header)))
            onListSelectionChanged(state);
        break;
    case LVN_ODSTATECHANGED:
        if (noteSelectionChange(state.list.selection, reinterpret_cast<const NMLVODSTATECHANGE&>(header)))
            onListSelectionChanged(state);
        break;
    case LVN_KEYDOWN: onListKeyDown(main, state, reinterpret_cast<const NMLVKEYDOWN&>(header)); break;
    // The result is the row found, or -1 for none, so it must be returned: falling through to 0
    // would name the first row.
    case LVN_ODFINDITEMW: return findListItem(state, reinterpret_cast<const NMLVFINDITEMW&>(header));
    case LVN_BEGINDRAG: dragSelectedFiles(state); break;
    default: break;
    }
    return 0;
}

LRESULT onGroupsNotify(HWND main, AppState& state, const NMHDR& header) {
    switch (header.code) {
    case LVN_GETDISPINFOW:
        fillGroupDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)), state);
        break;
    case LVN_ITEMCHANGED: onDuplicateGroupChanged(main, state, reinterpret_cast<const NMLISTVIEW&>(header)); break;
    case LVN_DELETEALLITEMS: return TRUE;  // no LVN_DELETEITEM for each of thousands of rows
    case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_RETURN) openCompareWindow(main, state);
        break;
    default: break;
    }
    return 0;
}

}  // namespace

// The sender is told by its control id, because notification codes such as LVN_KEYDOWN come from
// both lists and mean different things in each.
LRESULT routeNotification(HWND main, AppState& state, LPARAM lParam) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return 0;
    switch (header->idFrom) {
    case IDC_TREE: onTreeNotify(main, state, *header); break;
    case IDC_LIST: return onListNotify(main, state, *header);
    case IDC_DUP_GROUPS: return onGroupsNotify(main, state, *header);
    default: break;
    }
    return 0;
}
