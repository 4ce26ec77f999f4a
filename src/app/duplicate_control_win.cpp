#include "app/duplicate_control_win.h"

#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/duplicate_panel_win.h"
#include "app/refresh_view_win.h"
#include "app/status_display_win.h"
#include "common/dialogs_win.h"
#include "common/post_result_win.h"
#include "duplicates/duplicate_acceptance.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/duplicate_worker_win.h"
#include "duplicates/keep_marks.h"
#include "listview/format_size.h"

namespace {

// Every member of every group, for the list narrowed to all duplicates.
void showAllDuplicateFiles(DuplicateState& dup) {
    dup.dupFilterEntries.clear();
    for (const DuplicateGroup& group : dup.dupResult.groups)
        dup.dupFilterEntries.insert(group.members.begin(), group.members.end());
    dup.dupFilterActive = !dup.dupFilterEntries.empty();
}

std::wstring finishedText(const DuplicateState& dup) {
    return std::wstring(L"Duplicate analysis (") + duplicateModeText(dup.dupMode) + L"): groups " +
           std::to_wstring(dup.dupResult.groups.size()) + L", files " + std::to_wstring(dup.dupResult.totalFiles) +
           L", reclaimable " + formatSize(dup.dupResult.reclaimableBytes);
}

}  // namespace

void onDuplicateAnalysisCommand(HWND main, AppState& state, DuplicateMode mode) {
    SendMessageW(state.controls.presetCombo, CB_SETCURSEL, 0, 0);  // shown only: the preset stays applied
    startDuplicateAnalysis(main, state, mode);
}

void startDuplicateAnalysis(HWND main, AppState& state, DuplicateMode mode) {
    if (state.catalog.entries.empty()) {
        showMessageBox(main, L"No files to analyze in current folder scope.", L"Duplicates",
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    DuplicateState& dup = state.dup;
    dup.dupMode = mode;
    dup.dupRunning = true;
    const std::uint64_t generation = ++dup.dupGeneration;
    updateBusyLabel(state);
    writeStatusText(state, std::wstring(L"Analyzing duplicates (") + duplicateModeText(mode) + L") ...");

    auto job = std::make_unique<DuplicateJob>();
    job->window = main;
    job->generation = generation;
    job->mode = mode;
    job->entries = state.catalog.entries;
    job->minSize = state.view.minSize;
    if (!startDuplicateWorker(std::move(job))) {
        dup.dupRunning = false;  // nothing will arrive
        updateBusyLabel(state);
        updateStatusText(state);
    }
}

void onDuplicatesDone(HWND main, AppState* state, LPARAM payload) {
    std::unique_ptr<DuplicateDone> done = takePostedResult<DuplicateDone>(payload);
    if (!state || !done) return;
    DuplicateState& dup = state->dup;
    if (!acceptDuplicateResult(dup, done->generation, done->mode, std::move(done->result))) return;  // stale
    dup.dupSelectedRow = -1;
    showAllDuplicateFiles(dup);
    fillDuplicateGroups(main, *state);
    refreshView(main, *state);
    updateBusyLabel(*state);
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
    fillDuplicateGroups(main, state);
    refreshView(main, state);
}

void clearDuplicateResult(HWND main, AppState& state) {
    resetDuplicateResult(main, state);
    refreshView(main, state);
}

void resetDuplicateResult(HWND main, AppState& state) {
    DuplicateState& dup = state.dup;
    dup.dupFilterActive = false;
    dup.dupFilterEntries.clear();
    dup.dupResult = DuplicateResult{};
    dup.dupGroupRows.clear();
    dup.dupSelectedRow = -1;
    clearAllMarks(dup);
    fillDuplicateGroups(main, state);
}
