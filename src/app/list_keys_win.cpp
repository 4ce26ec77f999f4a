#include "app/list_keys_win.h"

#include "app/app_state.h"
#include "app/file_actions_win.h"
#include "listview/list_view_win.h"
#include "view/find_row.h"
#include "view/view_keys.h"

void onListKeyDown(HWND main, AppState& state, const NMLVKEYDOWN& key) {
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (control && key.wVKey == 'A') selectAllRows(state);
    else if (key.wVKey == VK_RETURN) openSelectedFile(state);
    else if (key.wVKey == VK_DELETE) deleteSelectedFile(main, state);
}

void selectAllRows(AppState& state) {
    HWND list = state.controls.fileList;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (count <= 0) return;
    // Row -1 selects every row in one call; row by row took a message per row.
    changeWithoutRowRedraws(list, [list] {
        ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
        ListView_SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
    });
}

namespace {

// Rows deselected one by one before the list moves the selection itself; more than this
// are left to the list.
constexpr LRESULT kRowsReleasedOneByOne = 64;

// A typed name moves the selection to the row found, and the list first deselects every
// row. Some list controls do that by visiting every row of an owner-data list (a quarter
// of a second for 200,000 rows) unless no row is selected at all: the few selected rows
// are deselected here, one by one, so that the list finds nothing to do. The end is the
// same either way: only the row found is selected.
void releaseSelectionBeforeTypedMove(HWND list, SelectedRanges& selection) {
    const LRESULT selected = SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0);
    if (selected <= 0 || selected > kRowsReleasedOneByOne) return;
    for (const std::uint64_t row : selectedRows(list, selection))
        ListView_SetItemState(list, static_cast<int>(row), 0, LVIS_SELECTED);
}

}  // namespace

LRESULT findListItem(AppState& state, const NMLVFINDITEMW& request) {
    const LVFINDINFOW& find = request.lvfi;
    if (find.flags & LVFI_PARAM) {
        const auto position = static_cast<std::uint64_t>(find.lParam);
        return find.lParam >= 0 ? static_cast<LRESULT>(rowOfPosition(state.viewIndex, position)) : -1;
    }
    if (!(find.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.psz) return -1;
    FindRowRequest wanted;
    wanted.text = find.psz;
    wanted.start = request.iStart > 0 ? static_cast<std::size_t>(request.iStart) : 0;
    wanted.wrap = (find.flags & LVFI_WRAP) != 0;
    wanted.whole = !(find.flags & LVFI_PARTIAL);
    // The folded names of the keys when they describe the entries shown (nearly always);
    // the names themselves otherwise.
    const std::shared_ptr<const ViewKeyCache>& keys = state.viewBuild.keys;
    const std::optional<std::size_t> row = keys && viewKeysDescribe(*keys, state.catalog.entries)
                                               ? findRowByName(*keys, state.viewIndex, wanted)
                                               : findRowByName(state.catalog.entries, state.viewIndex, wanted);
    if (!row) return -1;
    if (find.flags == (LVFI_PARTIAL | LVFI_WRAP)) releaseSelectionBeforeTypedMove(state.controls.fileList, state.list.selection);
    return static_cast<LRESULT>(*row);
}
