/*
 * Takes a duplicate analysis from the menu command to a worker and its result back into the
 * window, and serves the commands on that result. Each start gets a new generation and its own
 * progress record; the generation decides on arrival whether the result is taken. The worker also
 * delivers the filter's files and the group rows, so the window's thread mostly moves finished
 * data into DuplicateState before it rebuilds the file list. Showing the last result derives the
 * same things again from the stored groups.
 */
#include "app/duplicate_control_win.h"

#include <optional>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/duplicate_panel_win.h"
#include "app/duplicate_texts.h"
#include "app/refresh_view_win.h"
#include "app/status_display_win.h"
#include "common/background_disposal.h"
#include "common/dialogs_win.h"
#include "common/post_result_win.h"
#include "common/replace_file_win.h"
#include "duplicates/duplicate_acceptance.h"
#include "duplicates/duplicate_export.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/keep_marks.h"
#include "duplicates/picture_file_hash_win.h"

namespace {

constexpr const wchar_t* kNoResultText = L"No duplicate result available yet.";
constexpr const wchar_t* kAnalysisTitle = L"Duplicate analysis";

void reportAnalysisNotStarted(AppState& state) {
    // Undoes what startDuplicateAnalysis set; the flag and the record go before the busy label is
    // updated.
    state.dup.dupRunning = false;
    state.dup.dupProgress.reset();
    updateBusyLabel(state);
    writeStatusText(state, L"Could not start the duplicate analysis.");
}

}  // namespace

void reportNoDuplicateResult(HWND main) {
    showMessageBox(main, kNoResultText, kAnalysisTitle, MB_OK | MB_ICONINFORMATION);
}

DuplicateWorkerStarter& duplicateWorkerStarter() {
    // Handed out by reference: assigning to it changes the starter for every later analysis.
    static DuplicateWorkerStarter starter = startDuplicateWorker;
    return starter;
}

void onDuplicateAnalysisCommand(HWND main, AppState& state, DuplicateMode mode) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the window is not told of a preset change.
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
    // One record per analysis, shared with its worker: a stale worker keeps
    // writing into its own record, never into the newer analysis's.
    dup.dupProgress = std::make_shared<DuplicateProgress>();
    // Follows the new record, so that no progress of an earlier analysis is sampled.
    sampleAnalysisProgress(state);
    updateBusyLabel(state);
    writeStatusText(state, duplicateStartStatusText(mode));

    auto job = std::make_unique<DuplicateJob>();
    job->window = main;
    job->generation = generation;
    job->mode = mode;
    job->entries = state.catalog.entries.share();  // no copy: a later change goes into a copy of its own
    job->minSize = state.view.minSize;
    // Shared ownership: the state may drop its pointer while the worker still writes, and the
    // record lives until both have let go.
    job->progress = dup.dupProgress;
    // The flags are asked for only when the filter needs them and those at hand do not fit. The
    // folders and version sent along let takeKeptEntries refuse flags that no longer match.
    if (dup.onlyGroupsWithKeptCopy && !keptEntriesKnown(state)) {
        job->keptCopiesFor = dup.keepFolders;
        job->entriesVersion = state.catalog.entriesVersion;
    }
    if (mode == DuplicateMode::SimilarPictures) job->hashPicture = hashPictureFile;
    // The job is moved away here, so nothing may read it afterwards, even when the start fails.
    if (!duplicateWorkerStarter()(std::move(job))) reportAnalysisNotStarted(state);
}

void onDuplicatesDone(HWND main, AppState* state, LPARAM payload) {
    std::unique_ptr<DuplicateDone> done = takePostedResult<DuplicateDone>(payload);
    if (!state || !done) return;
    DuplicateState& dup = state->dup;
    if (!acceptDuplicateResult(dup, done->generation, done->mode, std::move(done->result))) return;  // stale
    // Only after acceptance: a stale result must not drop the record of the analysis still
    // running.
    dup.dupProgress.reset();
    dup.dupSelectedRow = -1;
    // The worker worked out the filter and the rows: they are only swapped in here. So too
    // the kept-copy flags, when it was asked for them and they still answer.
    takeKeptEntries(*state, std::move(done->kept));
    // The kept flags had to be taken first: with onlyGroupsWithKeptCopy set, the fill below would
    // otherwise work out missing ones on this thread.
    showAllDuplicateFiles(dup, std::move(done->panel.files));
    // Filled after the filter is set, because keepRowsWithKeptCopy may narrow those files to the
    // groups left.
    fillDuplicateGroups(main, *state, std::move(done->panel.groupRows));
    // The previous result (now in done) may hold a million files: freed off this thread.
    disposeInBackground(std::move(done));
    refreshView(main, *state);
    updateBusyLabel(*state);
    // done has been given away, so the text comes from the state. The modal box waits until the
    // window is up to date.
    showMessageBox(main, duplicateFinishedText(dup.dupMode, dup.dupResult), L"Duplicate analysis finished",
                   MB_OK | MB_ICONINFORMATION);
}

void showLastDuplicateResult(HWND main, AppState& state) {
    DuplicateState& dup = state.dup;
    if (dup.dupResult.groups.empty()) return reportNoDuplicateResult(main);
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
    resetDuplicateState(state.dup);
    // An emptied result gives no rows, which hides the list and turns the panel's controls off.
    fillDuplicateGroups(main, state);
}

void exportDuplicateResult(HWND main, AppState& state) {
    if (state.dup.dupResult.groups.empty()) return reportNoDuplicateResult(main);
    SaveFileRequest request;
    request.filterName = L"CSV files (*.csv)";
    request.filterPattern = L"*.csv";
    request.defaultExtension = L"csv";
    request.suggestedName = L"duplicates.csv";
    const std::optional<std::wstring> path = dialogSeam().pickSaveFile(main, request);
    // No path means there is nothing to write, and the command ends without a message.
    if (!path || path->empty()) return;
    // The whole CSV text is built before the file is written. A returned text is the reason of a
    // failure; success is silent.
    const std::optional<std::wstring> failure =
        writeFileReplacing(*path, duplicateResultCsv(state.dup, state.catalog.entries));
    if (failure)
        showMessageBox(main, L"Could not save the duplicate result to " + *path + L".\n\n" + *failure,
                       L"Export result", MB_OK | MB_ICONERROR);
}
