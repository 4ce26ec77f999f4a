/*
 * Builds the window's menu bar and the file list's context menu from short tables of text and
 * command number, and opens the context menu at the mouse or at the selected row. Each menu starts
 * in a UniqueMenu, which destroys it unless it is handed on: popups go to their parent menu and
 * the finished bar goes to the caller as a bare handle. A popup is therefore filled before it is
 * attached, since its UniqueMenu is empty afterwards. The context menu is made afresh each time it
 * is asked for and belongs to no window.
 */
#include "app/menus_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <initializer_list>

#include "app/app_state.h"
#include "app/ids.h"
#include "common/dialogs_win.h"
#include "listview/list_view_win.h"

namespace {

// One plain string item; a null text is a separator.
struct MenuItem {
    const wchar_t* text;
    UINT_PTR command;
};

constexpr MenuItem kSeparator{nullptr, 0};

// Stops at the first item that cannot be added and returns false, with the items before it still
// in the menu. The caller decides what a part-filled menu is worth: the context menu is thrown
// away, the bar's menus are kept.
bool appendItems(HMENU menu, std::initializer_list<MenuItem> items) {
    for (const MenuItem& item : items) {
        const BOOL added = item.text ? AppendMenuW(menu, MF_STRING, item.command, item.text)
                                     : AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        if (!added) return false;
    }
    return true;
}

// Hands the popup to its parent menu, which destroys it from then on.
void appendPopup(HMENU parent, UniqueMenu& popup, const wchar_t* text) {
    // When the append fails, popup still owns the menu and destroys it at the end of its scope, so
    // the parent simply lacks that entry.
    if (AppendMenuW(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(popup.get()), text)) popup.release();
}

}  // namespace

// The caller owns the returned handle until it gives the bar to a window.
HMENU buildMenuBar() {
    UniqueMenu bar(CreateMenu());
    UniqueMenu file(CreatePopupMenu());
    UniqueMenu view(CreatePopupMenu());
    UniqueMenu tools(CreatePopupMenu());
    UniqueMenu duplicates(CreatePopupMenu());
    UniqueMenu help(CreatePopupMenu());
    // Menus not attached to the bar are destroyed on return.
    if (!bar || !file || !view || !tools || !duplicates || !help) return bar.release();

    // The part of a text after the tab is only shown at the right edge; the key itself has to be
    // handled elsewhere.
    appendItems(file.get(), {{L"&Open folder...\tCtrl+O", IDM_OPEN_FOLDER},
                             {L"&Refresh\tF5", IDM_REFRESH},
                             kSeparator,
                             {L"E&xit", SC_CLOSE}});
    appendItems(view.get(), {{L"&Search\tCtrl+F", IDM_SEARCH}});
    appendItems(duplicates.get(), {{L"&Quick (size only)", IDM_DUP_QUICK},
                                   {L"&Exact (hash)", IDM_DUP_EXACT},
                                   {L"Exact + &name/ext", IDM_DUP_EXACT_NAME},
                                   {L"Similar &pictures", IDM_DUP_SIMILAR},
                                   kSeparator,
                                   {L"&Last result", IDM_DUP_LAST},
                                   {L"&Clear result", IDM_DUP_CLEAR},
                                   {L"E&xport result...", IDM_DUP_EXPORT},
                                   {L"Apply policy to &all groups", IDM_DUP_APPLY_ALL},
                                   {L"&Reclaim space...", IDM_DUP_RECLAIM},
                                   {L"&Keep folders...", IDM_DUP_KEEP_FOLDERS}});
    // This has to come before tools is attached to the bar: from then on tools.get() is null and
    // there is no parent left to append to.
    appendPopup(tools.get(), duplicates, L"&Duplicate analysis");
    appendItems(tools.get(), {{L"Top 200 &largest", IDM_TOP200}});
    appendItems(help.get(), {{L"&About", IDM_ABOUT}});

    appendPopup(bar.get(), file, L"&File");
    appendPopup(bar.get(), view, L"&View");
    appendPopup(bar.get(), tools, L"&Tools");
    appendPopup(bar.get(), help, L"&Help");
    return bar.release();
}

UniqueMenu buildListContextMenu() {
    UniqueMenu menu(CreatePopupMenu());
    // All or nothing: if one item fails, the half-built menu is destroyed and the caller gets
    // null.
    if (menu && !appendItems(menu.get(), {{L"Open", IDM_OPEN},
                                          {L"Show in folder", IDM_SHOW_IN_FOLDER},
                                          {L"Copy path", IDM_COPY_PATH},
                                          kSeparator,
                                          {L"Delete", IDM_DELETE},
                                          {L"Move to Recycle Bin", IDM_RECYCLE},
                                          kSeparator,
                                          {L"Refresh", IDM_REFRESH_CONTEXT},
                                          kSeparator,
                                          {L"Properties", IDM_PROPERTIES}}))
        menu.reset();
    return menu;
}

void showListContextMenu(HWND main, AppState& state, LPARAM screenPoint) {
    HWND list = state.controls.fileList;
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (at.x != -1 && at.y != -1) {
        // A right click on a row makes it the one selected row; below the rows the
        // selection stays as it is.
        LVHITTESTINFO hit{};
        hit.pt = at;
        // The message gives screen coordinates, while the hit test expects them relative to the
        // list.
        ScreenToClient(list, &hit.pt);
        const int row = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (row >= 0) {
            // Row -1 addresses every row at once. Clearing comes first, otherwise the clicked row
            // would lose its selection again.
            ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
            ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
    } else {
        // From the keyboard: under the first selected row, else where the mouse is.
        const int row = firstSelectedRow(list, state.list.selection);
        RECT bounds{};
        // LVM_GETITEMRECT reads from left which rectangle is wanted and then overwrites the
        // structure with the answer.
        bounds.left = LVIR_BOUNDS;
        if (row >= 0 && SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                                     reinterpret_cast<LPARAM>(&bounds))) {
            // The lower left corner of the row, in the list's coordinates until ClientToScreen. A
            // row with left 0 and bottom 40, in a list whose client area starts at (300, 200),
            // opens the menu at (300, 240).
            at = {bounds.left, bounds.bottom};
            ClientToScreen(list, &at);
        } else {
            GetCursorPos(&at);
        }
    }
    UniqueMenu menu = buildListContextMenu();
    if (!menu) return;
    // The flags lack TPM_RETURNCMD, so the choice reaches main as WM_COMMAND, like one from the
    // menu bar. No window owns this menu, so the local UniqueMenu destroys it on return.
    dialogSeam().trackPopupMenu(main, menu.get(), TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at);
}
