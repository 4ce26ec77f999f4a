#include "app/duplicate_panel_win.h"

#include <commctrl.h>

#include <vector>

#include "app/app_state.h"
#include "app/layout_win.h"
#include "app/refresh_view_win.h"
#include "common/dialogs_win.h"
#include "duplicates/keep_marks.h"

namespace {

bool shown(HWND control) { return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

std::vector<std::uint64_t> selectedRows(HWND list) {
    std::vector<std::uint64_t> rows;
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        rows.push_back(static_cast<std::uint64_t>(row));
    return rows;
}

std::vector<std::uint64_t> selectedEntries(const AppState& state) {
    return selectedListEntries(selectedRows(state.controls.fileList), state.viewIndex, state.catalog.entries.size());
}

void showMarksOutcome(HWND main, AppState& state, const MaybeMessage& outcome) {
    if (needsListRebuild(outcome)) refreshView(main, state);
    if (outcome) showUserMessage(main, *outcome);
}

}  // namespace

void fillDuplicateGroups(HWND main, AppState& state) {
    HWND groups = state.controls.dupGroupsList;
    if (groups && shown(groups) == state.dup.dupGroupRows.empty())
        ShowWindow(groups, state.dup.dupGroupRows.empty() ? SW_HIDE : SW_SHOW);
    updateDuplicateControls(main, state);
}

void updateDuplicateControls(HWND main, AppState& state) {
    const MainControls& c = state.controls;
    if (!c.keepPolicyCombo || !c.applyPolicyButton || !c.markKeepButton || !c.markDeleteButton ||
        !c.clearManualButton)
        return;
    const DuplicateState& dup = state.dup;
    const bool hasGroups = !dup.dupGroupRows.empty();
    const bool selected =
        dup.dupSelectedRow >= 0 && static_cast<std::size_t>(dup.dupSelectedRow) < dup.dupGroupRows.size();
    const bool manual = dup.keepPolicy == KeepPolicy::Manual;
    const struct {
        HWND control;
        bool enabled;
    } rules[] = {
        {c.keepPolicyCombo, hasGroups},
        {c.applyPolicyButton, hasGroups && selected},
        {c.markKeepButton, hasGroups && selected && manual},
        {c.markDeleteButton, hasGroups && selected && manual},
        {c.clearManualButton, hasGroups && selected},
    };
    const bool wasShown = shown(c.keepPolicyCombo);
    // Only what changes is changed: each change is a round trip to the window system.
    for (const auto& rule : rules) {
        if (shown(rule.control) != hasGroups) ShowWindow(rule.control, hasGroups ? SW_SHOW : SW_HIDE);
        if ((IsWindowEnabled(rule.control) != FALSE) != rule.enabled) EnableWindow(rule.control, rule.enabled);
    }
    // The panel's room changes only when it appears or goes.
    if (wasShown != hasGroups) layoutMainWindow(main, state);
}

void onKeepPolicyChanged(HWND main, AppState& state) {
    const int item = static_cast<int>(SendMessageW(state.controls.keepPolicyCombo, CB_GETCURSEL, 0, 0));
    state.dup.keepPolicy = item >= 1 && item <= 5 ? static_cast<KeepPolicy>(item) : KeepPolicy::KeepNewest;
    updateDuplicateControls(main, state);
}

void onApplyPolicy(HWND main, AppState& state) {
    showMarksOutcome(main, state, applyKeepPolicy(state.dup, state.catalog.entries, selectedEntries(state)));
}

void onMarkSelected(HWND main, AppState& state, bool keep) {
    showMarksOutcome(main, state, markSelectedFiles(state.dup, state.catalog.entries, selectedEntries(state), keep));
}

void onClearManual(HWND main, AppState& state) {
    if (clearManualMarks(state.dup)) refreshView(main, state);
}
