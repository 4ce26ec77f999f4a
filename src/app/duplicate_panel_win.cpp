#include "app/duplicate_panel_win.h"

#include <array>
#include <string>

#include "app/app_state.h"
#include "app/duplicate_texts.h"
#include "app/layout_win.h"
#include "app/refresh_view_win.h"
#include "common/dialogs_win.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/keep_marks.h"
#include "listview/list_view_win.h"

namespace {

void insertGroupRow(HWND list, int row, std::array<std::wstring, 4>& texts) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = texts[0].data();
    const int inserted = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (inserted < 0) return;
    for (int column = 1; column < 4; ++column) {
        LVITEMW sub{};
        sub.iSubItem = column;
        sub.pszText = texts[static_cast<std::size_t>(column)].data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(inserted), reinterpret_cast<LPARAM>(&sub));
    }
}

void showControl(HWND control, bool visible, bool enabled) {
    ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
    EnableWindow(control, enabled ? TRUE : FALSE);
}

std::vector<std::uint64_t> selectedFileEntries(const AppState& state) {
    return selectedListEntries(selectedRows(state.controls.fileList), state.viewIndex, state.catalog.entries.size());
}

// Shows what a keep-policy or mark operation asked for, then rebuilds the list
// when the marks changed (or were put back by the safety check).
void finishMarkOperation(HWND main, AppState& state, const MaybeMessage& outcome) {
    if (outcome) showUserMessage(main, *outcome);
    if (needsListRebuild(outcome)) refreshView(main, state);
}

}  // namespace

void fillDuplicateGroups(HWND main, AppState& state) {
    HWND list = state.controls.dupGroupsList;
    if (!list) return;
    DuplicateState& dup = state.dup;
    setDuplicateGroupRows(dup);

    // Thousands of groups are inserted with drawing suspended and room made up
    // front, so the list draws once, afterwards. Deleting the old rows reports
    // their deselection: that is the refill's, not the user's.
    dup.refillingGroups = true;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(dup.dupGroupRows.size()), 0);
    for (std::size_t row = 0; row < dup.dupGroupRows.size(); ++row) {
        const DuplicateGroup& group = dup.dupResult.groups[static_cast<std::size_t>(dup.dupGroupRows[row])];
        std::array<std::wstring, 4> texts = groupRowTexts(row, group, state.catalog.entries);
        insertGroupRow(list, static_cast<int>(row), texts);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    dup.refillingGroups = false;

    ShowWindow(list, dup.dupGroupRows.empty() ? SW_HIDE : SW_SHOW);
    InvalidateRect(list, nullptr, TRUE);
    updateDuplicateControls(main, state);
}

void updateDuplicateControls(HWND main, AppState& state) {
    const MainControls& c = state.controls;
    if (!c.keepPolicyCombo || !c.applyPolicyButton || !c.markKeepButton || !c.markDeleteButton ||
        !c.clearManualButton)
        return;
    const DuplicateControls d = decideDuplicateControls(state.dup);
    showControl(c.keepPolicyCombo, d.visible, d.visible);
    showControl(c.applyPolicyButton, d.visible, d.applyEnabled);
    showControl(c.markKeepButton, d.visible, d.markEnabled);
    showControl(c.markDeleteButton, d.visible, d.markEnabled);
    showControl(c.clearManualButton, d.visible, d.clearEnabled);
    layoutMainWindow(main, state);
}

void onDuplicateGroupChanged(HWND main, AppState& state, const NMLISTVIEW& change) {
    DuplicateState& dup = state.dup;
    if (dup.refillingGroups || !(change.uChanged & LVIF_STATE)) return;
    // A change of focus alone leaves the selection, and so the list, as it is.
    if (!((change.uOldState ^ change.uNewState) & LVIS_SELECTED)) return;
    if (change.uNewState & LVIS_SELECTED)
        selectDuplicateGroupRow(dup, change.iItem);
    else
        deselectDuplicateGroupRow(dup);
    refreshView(main, state);
    updateDuplicateControls(main, state);
}

void onKeepPolicyChanged(HWND main, AppState& state) {
    state.dup.keepPolicy = keepPolicyOfItem(SendMessageW(state.controls.keepPolicyCombo, CB_GETCURSEL, 0, 0));
    updateDuplicateControls(main, state);
}

void onApplyPolicy(HWND main, AppState& state) {
    finishMarkOperation(main, state, applyKeepPolicy(state.dup, state.catalog.entries, selectedFileEntries(state)));
}

void onMarkSelected(HWND main, AppState& state, bool keep) {
    finishMarkOperation(main, state,
                        markSelectedFiles(state.dup, state.catalog.entries, selectedFileEntries(state), keep));
}

void onClearManual(HWND main, AppState& state) {
    if (clearManualMarks(state.dup)) refreshView(main, state);
}
