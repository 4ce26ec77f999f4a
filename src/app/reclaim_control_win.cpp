/*
 * Carries the two commands that act on a whole duplicate result: marking all groups by the keep
 * policy, and reclaiming the space of the files marked DELETE. Reclaiming runs from a plan through
 * the dialog to a ReclaimJob handed to a worker, whose outcome comes back as a posted message to
 * onReclaimDone. The state's reclaim member ties the ends together: its running flag refuses a
 * second run, and its generation number tells the current run's message from a stale one. Once a
 * run has begun, endReclaim has to follow, whether the worker failed to start or has finished.
 */
#include "app/reclaim_control_win.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/duplicate_control_win.h"
#include "app/duplicate_panel_win.h"
#include "app/reclaim_dialog_win.h"
#include "app/reclaim_texts.h"
#include "app/refresh_view_win.h"
#include "app/removed_files_win.h"
#include "app/status_display_win.h"
#include "common/dialogs_win.h"
#include "common/post_result_win.h"
#include "duplicates/keep_marks.h"
#include "thumbs/preview_panel_win.h"

namespace {

constexpr const wchar_t* kReclaimTitle = L"Reclaim space";

void inform(HWND main, const wchar_t* text) { showMessageBox(main, text, kReclaimTitle, MB_OK | MB_ICONINFORMATION); }

// Order counts: the same pairs in another order make a different plan. The byte total also catches
// a changed size under unchanged paths, for example 300 bytes planned before and 500 now.
bool samePlan(const ReclaimPlan& a, const ReclaimPlan& b) {
    if (a.items.size() != b.items.size() || a.bytes != b.bytes) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (a.items[i].file.path != b.items[i].file.path || a.items[i].kept.path != b.items[i].kept.path) return false;
    return true;
}

void endReclaim(AppState& state) {
    endFileWork(state.dup.reclaim);
    updateBusyLabel(state);
}

}  // namespace

// Returns a reference to the one stored starter, so assigning to it changes what later runs use.
ReclaimWorkerStarter& reclaimWorkerStarter() {
    static ReclaimWorkerStarter starter = startReclaimWorker;
    return starter;
}

void onApplyPolicyToAllGroups(HWND main, AppState& state) {
    if (state.dup.dupResult.groups.empty()) return reportNoDuplicateResult(main);
    // The lambda captures nothing and works on the window and state it is handed, so it holds no
    // reference that could go stale before it is called.
    applyWhenPixelsKnown(main, state, true, [](HWND window, AppState& now) {
        const MaybeMessage refused =
            applyKeepPolicyToAllGroups(now.dup, now.catalog.entries, now.catalog.details.get());
        if (refused) return showUserMessage(window, *refused);
        refreshView(window, now);  // the Action column of the group on screen
    });
}

void onReclaimSpace(HWND main, AppState& state) {
    DuplicateState& dup = state.dup;
    if (dup.reclaim.running) return inform(main, L"Space is being reclaimed already.");
    if (dup.dupResult.groups.empty()) return reportNoDuplicateResult(main);
    if (dup.dupMode == DuplicateMode::SizeOnly)
        return inform(main, L"Size only results do not prove that files are equal. Run an exact analysis first.");
    // This plan feeds the dialog's summary and is kept for comparison with the one made after it
    // closes.
    const ReclaimPlan plan = planReclaim(dup, state.catalog.entries);
    if (plan.items.empty()) return inform(main, L"No file is marked DELETE.");

    const std::optional<ReclaimChoice> choice = runReclaimDialog(main, state.dpi, reclaimSummaryText(plan),
                                                                 dup.keepFolders, state.catalog.scanFolder);
    // The dialog ran a message loop of its own: the window may be gone, and a scan or an
    // analysis may have replaced the result meanwhile.
    if (!choice || !IsWindow(main)) return;
    const ReclaimMethod method = choice->method;
    // Similar pictures differ in their bytes: a link would put one picture in place of another.
    const bool similar = dup.dupMode == DuplicateMode::SimilarPictures;
    if (similar && method == ReclaimMethod::HardLink)
        return inform(main, L"Similar pictures are not equal files: hard links need equal files.");
    // The plan is made again from the current state, and the job gets this one. It must match what
    // the user agreed to in the dialog, or nothing is done.
    ReclaimPlan now = planReclaim(dup, state.catalog.entries);
    if (!samePlan(plan, now)) return inform(main, L"The duplicate result changed meanwhile. Nothing was touched.");

    auto job = std::make_unique<ReclaimJob>();
    job->window = main;
    // A new number for each run; onReclaimDone drops a message that carries any other.
    job->generation = ++dup.reclaim.generation;
    job->method = method;
    job->moveTarget = choice->target;
    job->scanRoot = state.catalog.scanFolder;
    job->items = std::move(now.items);
    job->compareBytes = !similar;  // the size and last-write time of both files are still checked
    job->keepFolders = dup.keepFolders;
    // The count is taken from job->items because now.items has already been moved from.
    job->progress = beginFileWork(dup.reclaim, job->items.size());
    releasePreviewFile(state.controls.previewPanel);  // the preview's worker may be reading one of the files
    if (!reclaimWorkerStarter()(std::move(job))) {
        // Takes back beginFileWork; without it the state would still count as running and refuse
        // the next attempt.
        endReclaim(state);
        showMessageBox(main, L"Could not start reclaiming space.", kReclaimTitle, MB_OK | MB_ICONERROR);
        return;
    }
    updateBusyLabel(state);
}

void onCancelReclaim(AppState& state) {
    cancelFileWork(state.dup.reclaim);
}

void onReclaimDone(HWND main, AppState* state, LPARAM payload) {
    // The payload is taken over before any test, so it is freed even when the message turns out to
    // be stale or the state is gone.
    std::unique_ptr<ReclaimDone> done = takePostedResult<ReclaimDone>(payload);
    if (!state || !done || done->generation != state->dup.reclaim.generation) return;  // stale
    // Comes before the report, whose message box lets other messages in while it is open.
    endReclaim(*state);

    std::vector<std::uint64_t> removed;
    std::vector<std::uint64_t> unlinked;
    std::vector<LeftFile> left;
    std::uint64_t doneFiles = 0;
    std::uint64_t doneBytes = 0;
    EntryFinder finder(state->catalog.entries);
    for (const ReclaimFileOutcome& outcome : done->outcomes) {
        // The outcome names its file by index into the job's items; an index beyond them is
        // skipped.
        if (outcome.item >= done->items.size()) continue;
        const ReclaimItem& item = done->items[outcome.item];
        if (!outcome.done) {
            left.push_back({item.file.path, outcome.reason});
            continue;
        }
        ++doneFiles;
        // A removed or moved file counts with its full size, a linked one with what the worker
        // reported as freed.
        doneBytes += done->method == ReclaimMethod::HardLink ? outcome.freed : item.file.size;
        // The catalog may have changed during the run, so the entry is looked up by its planned
        // position and path. A file no longer listed still counts in the report. Positions are
        // only collected here, as removing entries inside the loop would shift the later ones.
        // Linked files go in a list of their own because their paths still exist.
        if (const std::optional<std::uint64_t> position = finder.find(item.file.position, item.file.path))
            (done->method == ReclaimMethod::HardLink ? unlinked : removed).push_back(*position);
    }
    // Items without an outcome, as after a cancelled run: 10 items and 7 outcomes give 3. The
    // comparison keeps the unsigned subtraction from wrapping.
    const std::uint64_t notReached =
        done->items.size() > done->outcomes.size() ? done->items.size() - done->outcomes.size() : 0;
    // Done before the report, so the files that went are no longer listed behind the open message
    // box.
    forgetRemovedFiles(main, *state, std::move(removed), std::move(unlinked));
    showMessageBox(main, reclaimReportText(done->method, doneFiles, doneBytes, left, notReached, done->moveTarget),
                   kReclaimTitle,
                   MB_OK | (left.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
}
