#include "app/list_keys_win.h"

#include "app/app_state.h"
#include "app/file_actions_win.h"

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
    ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
}
