#include "app/list_drag_win.h"

#include "app/app_state.h"
#include "app/file_actions_win.h"
#include "common/file_drag_win.h"
#include "common/shell_path_win.h"

std::vector<std::wstring> selectedDragPaths(AppState& state) {
    std::vector<std::wstring> paths;
    for (const SelectedEntry& selected : findSelectedEntries(state)) paths.push_back(shellPath(selected.entry->path));
    return paths;
}

void dragSelectedFiles(AppState& state) {
    const std::vector<std::wstring> paths = selectedDragPaths(state);
    if (paths.empty()) return;
    // The drag runs a loop of its own until the drop, inside the click that started it:
    // the list draws itself again meanwhile, even when that click was made with its
    // per-row redraws off. Whatever the target did, the files stay where they are and
    // the list as it is.
    if (state.selectionBatch) SendMessageW(state.controls.fileList, WM_SETREDRAW, TRUE, 0);
    dragFiles(paths);
}
