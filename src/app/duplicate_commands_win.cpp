/*
 * Runs duplicate analyses on a worker and keeps the result, its filter and its marks on screen. A
 * start raises the generation in DuplicateState and sends it along with the job; the worker's
 * answer comes back as a window message whose payload is taken here and used only if that
 * generation is still accepted. What is shown is then derived in a fixed order: the selected row
 * is dropped, the filter set, the groups list and its controls filled, and the file list rebuilt
 * last, since it reads the others. The mark commands turn selected list rows into entries, change
 * the marks and rebuild the list when the outcome calls for it.
 */
#include "app/duplicate_commands_win.h"

#include <commctrl.h>

#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/layout_win.h"
#include "app/refresh_view_win.h"
#include "app/status_display_win.h"
#include "common/dialogs_win.h"
#include "common/post_result_win.h"
#include "duplicates/duplicate_acceptance.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/duplicate_panel_win.h"
#include "duplicates/duplicate_worker_win.h"
#include "duplicates/keep_marks.h"
#include "listview/format_size.h"

namespace {

// Every member of every group, for the list narrowed to all duplicates.
void showAllDuplicateFiles(DuplicateState& dup) {
    dup.dupFilterEntries.clear();
    for (const DuplicateGroup& group : dup.dupResult.groups)
        dup.dupFilterEntries.insert(group.members.begin(), group.members.end());
    // A result without groups turns the filter off, so the file list is not narrowed to nothing.
    dup.dupFilterActive = !dup.dupFilterEntries.empty();
}

void fillGroups(AppState& state) {
    fillDuplicateGroups(state.controls.dupGroupsList, state.dup);
    // The controls are decided from dupGroupRows and dupSelectedRow, so they follow the fill.
    updateDuplicateControls(state);
}

std::wstring finishedText(const DuplicateState& dup) {
    return std::wstring(L"Duplicate analysis (") + duplicateModeText(dup.dupMode) + L"): groups " +
           std::to_wstring(dup.dupResult.groups.size()) + L", files " + std::to_wstring(dup.dupResult.totalFiles) +
           L", reclaimable " + formatSize(dup.dupResult.reclaimableBytes);
}

std::vector<std::uint64_t> selectedRows(HWND list) {
    std::vector<std::uint64_t> rows;
    // The search starts before the first row with -1 and ends on -1: with rows 2 and 5 selected it
    // yields 2, 5, then -1.
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        rows.push_back(static_cast<std::uint64_t>(row));
    return rows;
}

// Rows of the list are positions in the view, not in the catalog, so the view index and the number
// of entries go along to translate them.
std::vector<std::uint64_t> selectedEntries(const AppState& state) {
    return selectedListEntries(selectedRows(state.controls.fileList), state.viewIndex, state.catalog.entries.size());
}

void showMarksOutcome(HWND main, AppState& state, const MaybeMessage& outcome) {
    // Rebuilt before the message, so the list is already right while the box waits for the user.
    if (needsListRebuild(outcome)) refreshView(main, state);
    if (outcome) showUserMessage(main, *outcome);
}

}  // namespace

void startDuplicateAnalysis(HWND main, AppState& state, DuplicateMode mode) {
    if (state.catalog.entries.empty()) {
        showMessageBox(main, L"No files to analyze in current folder scope.", L"Duplicates",
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    DuplicateState& dup = state.dup;
    dup.dupMode = mode;
    dup.dupRunning = true;
    // Going from 4 to 5 makes the answer of a worker still running as 4 stale.
    const std::uint64_t generation = ++dup.dupGeneration;
    updateBusyLabel(state);
    writeStatusText(state, std::wstring(L"Analyzing duplicates (") + duplicateModeText(mode) + L") ...");

    auto job = std::make_unique<DuplicateJob>();
    job->window = main;
    job->generation = generation;
    job->mode = mode;
    job->entries = state.catalog.entries;
    job->minSize = state.view.minSize;
    // The earlier result stays as it was; only the running flag, busy label and status text set
    // above are put back.
    if (!startDuplicateWorker(std::move(job))) {
        dup.dupRunning = false;  // nothing will arrive
        updateBusyLabel(state);
        updateStatusText(state);
    }
}

void onDuplicatesDone(HWND main, AppState* state, LPARAM payload) {
    // Owned before any check, so each early return below frees the payload.
    std::unique_ptr<DuplicateDone> done = takePostedResult<DuplicateDone>(payload);
    if (!state || !done) return;
    DuplicateState& dup = state->dup;
    if (!acceptDuplicateResult(dup, done->generation, done->mode, std::move(done->result))) return;  // stale
    // The old row number counts groups of the previous result and would pick an unrelated group in
    // this one.
    dup.dupSelectedRow = -1;
    showAllDuplicateFiles(dup);
    fillGroups(*state);
    refreshView(main, *state);
    updateBusyLabel(*state);
    // The box is modal, so it comes last, when everything behind it already shows the new result.
    showMessageBox(main, finishedText(dup), L"Duplicate analysis finished", MB_OK | MB_ICONINFORMATION);
}

void showLastDuplicateResult(HWND main, AppState& state) {
    DuplicateState& dup = state.dup;
    if (dup.dupResult.groups.empty()) {
        showMessageBox(main, L"No duplicate result available yet.", L"Duplicate analysis",
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    dup.dupSelectedRow = -1;
    clearAllMarks(dup);
    showAllDuplicateFiles(dup);
    fillGroups(state);
    refreshView(main, state);
}

void clearDuplicateResult(HWND main, AppState& state) {
    resetDuplicateResult(state);
    refreshView(main, state);
}

void resetDuplicateResult(AppState& state) {
    DuplicateState& dup = state.dup;
    dup.dupFilterActive = false;
    dup.dupFilterEntries.clear();
    dup.dupResult = DuplicateResult{};
    dup.dupGroupRows.clear();
    dup.dupSelectedRow = -1;
    clearAllMarks(dup);
    // With the rows gone this also hides the controls. The file list is not rebuilt here: a caller
    // that keeps it on screen calls refreshView afterwards, as clearDuplicateResult does.
    fillGroups(state);
}

void discardRunningAnalysis(DuplicateState& dup) {
    dup.dupRunning = false;
    // Raised without a worker of its own, so no result under way matches any more. The busy label
    // is left to the caller.
    ++dup.dupGeneration;
}

void updateDuplicateControls(AppState& state) {
    const MainControls& c = state.controls;
    if (!c.keepPolicyCombo || !c.applyPolicyButton || !c.markKeepButton || !c.markDeleteButton ||
        !c.clearManualButton)
        return;
    const DuplicateState& dup = state.dup;
    const bool hasGroups = !dup.dupGroupRows.empty();
    // -1 means no selection, and a row past the end counts as none too: with 3 rows, 0 to 2 are
    // valid and 3 is not.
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
    // Read before the loop changes it. The style bit is the control's own state, whereas
    // IsWindowVisible would also say no while the main window is hidden.
    const bool wasShown = (GetWindowLongPtrW(c.keepPolicyCombo, GWL_STYLE) & WS_VISIBLE) != 0;
    for (const auto& rule : rules) {
        ShowWindow(rule.control, hasGroups ? SW_SHOW : SW_HIDE);
        EnableWindow(rule.control, rule.enabled ? TRUE : FALSE);
    }
    // The panel's room changes only when it appears or goes.
    if (state.window && wasShown != hasGroups) layoutMainWindow(state.window, state);
}

void onKeepPolicyChanged(AppState& state) {
    const int item = static_cast<int>(SendMessageW(state.controls.keepPolicyCombo, CB_GETCURSEL, 0, 0));
    // The box's items 1 to 5 are cast straight to KeepPolicy, so their order must match the enum's
    // values. Item 0 and CB_ERR (-1, nothing selected) both give KeepNewest.
    state.dup.keepPolicy = item >= 1 && item <= 5 ? static_cast<KeepPolicy>(item) : KeepPolicy::KeepNewest;
    // The two mark buttons are enabled only under the Manual policy, so a new policy may switch
    // them.
    updateDuplicateControls(state);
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
