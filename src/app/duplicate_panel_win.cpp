#include "app/duplicate_panel_win.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/details_wait_win.h"
#include "app/duplicate_texts.h"
#include "app/layout_win.h"
#include "app/refresh_view_win.h"
#include "common/dialogs_win.h"
#include "common/post_result_win.h"
#include "common/window_visibility_win.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/keep_marks.h"
#include "duplicates/kept_entries.h"
#include "listview/list_view_win.h"

namespace {

// Only what changes is changed: each change is a round trip to the window system.
void enableControl(HWND control, bool enabled) {
    if ((IsWindowEnabled(control) != FALSE) != enabled) EnableWindow(control, enabled ? TRUE : FALSE);
}

std::vector<std::uint64_t> selectedFileEntries(AppState& state) {
    return selectedListEntries(selectedRows(state.controls.fileList, state.list.selection), state.viewIndex, state.catalog.entries.size());
}

// Rebuilds the list when a keep-policy or mark operation changed the marks (or the
// safety check put them back), then shows what the operation asked for over the window
// the user acted in.
void finishMarkOperation(HWND main, AppState& state, const MaybeMessage& outcome, HWND messageOwner = nullptr) {
    if (needsListRebuild(outcome)) refreshView(main, state);  // already right while the message shows
    if (outcome) showUserMessage(messageOwner ? messageOwner : main, *outcome);
}

}  // namespace

void fillDuplicateGroups(HWND main, AppState& state) { fillDuplicateGroups(main, state, rowsOfGroups(state.dup.dupResult)); }

void fillDuplicateGroups(HWND main, AppState& state, std::vector<std::uint64_t> groupRows) {
    HWND list = state.controls.dupGroupsList;
    if (!list) return;
    DuplicateState& dup = state.dup;
    setDuplicateGroupRows(dup, std::move(groupRows));
    if (dup.onlyGroupsWithKeptCopy) {
        makeKeptEntriesFit(state);
        dup.keptEntriesAwaited = false;  // the rows follow the flags from here on
    }
    keepRowsWithKeptCopy(dup);

    // The list holds no rows of its own: it is told how many there are and asks for
    // the texts of those it draws (fillGroupDisplayInfo). Dropping the old rows
    // reports their deselection: that is the refill's, not the user's.
    // The new count's scroll bars are drawn by the list's next paint, not on the spot
    // (themed draws, milliseconds each under Wine, inside the message that refilled it).
    dup.refillingGroups = true;
    const int rows = static_cast<int>(std::min<std::size_t>(dup.dupGroupRows.size(), INT_MAX));
    changeUndrawn(list, [&] {
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
    });
    dup.refillingGroups = false;

    if (rows == 0)
        ShowWindow(list, SW_HIDE);
    else
        showListQuietly(list);
    updateDuplicateControls(main, state);
}

void fillGroupDisplayInfo(NMLVDISPINFOW* info, AppState& state) {
    LVITEMW& item = info->item;
    DuplicateState& dup = state.dup;
    if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || item.iSubItem < 0 || item.iSubItem > 3) return;
    const auto row = static_cast<std::size_t>(item.iItem);
    if (row >= dup.dupGroupRows.size() || dup.dupGroupRows[row] >= dup.dupResult.groups.size()) return;
    const DuplicateGroup& group = dup.dupResult.groups[static_cast<std::size_t>(dup.dupGroupRows[row])];
    dup.groupsDisplayText =
        std::move(groupRowTexts(row, group, state.catalog.entries)[static_cast<std::size_t>(item.iSubItem)]);
    item.pszText = dup.groupsDisplayText.data();
}

void updateDuplicateControls(HWND main, AppState& state) {
    const MainControls& c = state.controls;
    if (!c.keepPolicyCombo || !c.applyPolicyButton || !c.markKeepButton || !c.markDeleteButton ||
        !c.clearManualButton || !c.onlyKeptGroupsCheck || !c.compareButton)
        return;
    const DuplicateControls d = decideDuplicateControls(state.dup);
    enableControl(c.keepPolicyCombo, d.visible);
    enableControl(c.applyPolicyButton, d.applyEnabled);
    enableControl(c.markKeepButton, d.markEnabled);
    enableControl(c.markDeleteButton, d.markEnabled);
    enableControl(c.clearManualButton, d.clearEnabled);
    enableControl(c.compareButton, d.compareEnabled);
    enableControl(c.onlyKeptGroupsCheck, d.visible);
    layoutForPanel(main, state, d.visible);
}

void onDuplicateGroupChanged(HWND main, AppState& state, const NMLISTVIEW& change) {
    DuplicateState& dup = state.dup;
    if (dup.refillingGroups || !(change.uChanged & LVIF_STATE)) return;
    if (change.iItem < 0) {
        // A change to every row at once, as an owner-data list may report "nothing
        // selected": the selection is read back from the list.
        const int row = ListView_GetNextItem(state.controls.dupGroupsList, -1, LVNI_SELECTED);
        if (row >= 0 && row != dup.dupSelectedRow)
            selectDuplicateGroupRow(dup, row, state.catalog.entries);
        else if (row < 0 && dup.dupSelectedRow >= 0)
            deselectDuplicateGroupRow(dup);
        else
            return;
    } else if (!((change.uOldState ^ change.uNewState) & LVIS_SELECTED)) {
        return;  // a change of focus alone leaves the selection, and so the list, as it is
    } else if (change.uNewState & LVIS_SELECTED) {
        selectDuplicateGroupRow(dup, change.iItem, state.catalog.entries);
    } else {
        deselectDuplicateGroupRow(dup);
    }
    refreshView(main, state);
    updateDuplicateControls(main, state);
}

void onKeepPolicyChanged(HWND main, AppState& state) {
    state.dup.keepPolicy = keepPolicyOfItem(SendMessageW(state.controls.keepPolicyCombo, CB_GETCURSEL, 0, 0));
    updateDuplicateControls(main, state);
}

void onApplyPolicy(HWND main, AppState& state) {
    applyWhenPixelsKnown(main, state, false, [](HWND window, AppState& now) {
        finishMarkOperation(window, now, applyKeepPolicy(now.dup, now.catalog.entries, selectedFileEntries(now),
                                                         now.catalog.details.get()));
    });
}

void applyWhenPixelsKnown(HWND main, AppState& state, bool allGroups, void (*apply)(HWND, AppState&)) {
    const DuplicateState& dup = state.dup;
    if (dup.keepPolicy != KeepPolicy::KeepMostPixels) return apply(main, state);
    // The wait lets the user go on meanwhile: the policy is applied only while it is still
    // chosen, to the result (and the group) it was asked for. An analysis that was running
    // hands in its result under the same generation, hence its running flag too.
    const std::uint64_t generation = dup.dupGeneration;
    const bool running = dup.dupRunning;
    const std::optional<std::uint64_t> group = selectedGroupIndex(dup);
    const std::vector<std::uint64_t> pictures =
        picturesWithoutDetails(dup, state.catalog.entries, state.catalog.details.get(), allGroups);
    std::vector<std::uint32_t> toRead(pictures.size());
    std::transform(pictures.begin(), pictures.end(), toRead.begin(),
                   [](std::uint64_t p) { return static_cast<std::uint32_t>(p); });
    readDetailsThen(main, state, toRead, [=](HWND window, AppState& later, bool complete) {
        const DuplicateState& now = later.dup;
        if (!complete || now.keepPolicy != KeepPolicy::KeepMostPixels || now.dupGeneration != generation ||
            now.dupRunning != running || (!allGroups && selectedGroupIndex(now) != group))
            return;
        apply(window, later);
    });
}

void onMarkSelected(HWND main, AppState& state, bool keep) { markFiles(main, state, selectedFileEntries(state), keep); }

void markFiles(HWND main, AppState& state, const std::vector<std::uint64_t>& files, bool keep, HWND messageOwner) {
    finishMarkOperation(main, state, markSelectedFiles(state.dup, state.catalog.entries, files, keep), messageOwner);
}

void onClearManual(HWND main, AppState& state) {
    if (clearManualMarks(state.dup, state.catalog.entries)) refreshView(main, state);
}

namespace {

// Whether the kept-copy flags answer the entries and keep folders as they are. Over many
// entries they are asked of a worker and this answers false: the refill waits for them
// (onKeptEntriesReady). A worker that cannot start leaves the work to this thread.
bool keptEntriesReady(HWND main, AppState& state) {
    DuplicateState& dup = state.dup;
    if (keptEntriesKnown(state) || state.catalog.entries.size() <= viewWorkerThreshold()) return true;
    auto job = std::make_unique<KeptEntriesJob>();
    job->window = main;
    job->generation = ++dup.keptEntriesGeneration;
    job->entries = state.catalog.entries.share();
    job->entriesVersion = state.catalog.entriesVersion;
    job->keep = dup.keepFolders;
    if (!keptEntriesWorkerStarter()(std::move(job))) return true;
    dup.keptEntriesAwaited = true;
    return false;
}

// The groups list filled again for a changed kept-copy filter or changed keep folders: the
// selection goes (its row may be gone) and a file list narrowed to the duplicates shows
// the files of the groups listed, as after an analysis.
void refillGroupsForFilter(HWND main, AppState& state) {
    DuplicateState& dup = state.dup;
    if (dup.onlyGroupsWithKeptCopy && !keptEntriesReady(main, state)) return;
    dup.keptEntriesAwaited = false;
    // With the filter on, the files shown are those of the rows left (keepRowsWithKeptCopy).
    if (dup.dupFilterActive && !dup.onlyGroupsWithKeptCopy) showAllDuplicateFiles(dup);
    dup.keepEntries.clear();
    dup.deleteEntries.clear();
    fillDuplicateGroups(main, state);
    refreshView(main, state);
}

}  // namespace

bool keptEntriesKnown(const AppState& state) {
    return keptEntriesFit(state.dup.keptEntries, state.dup.keepFolders, state.catalog.entriesVersion);
}

KeptEntriesWorkerStarter& keptEntriesWorkerStarter() {
    static KeptEntriesWorkerStarter starter = startKeptEntriesWorker;
    return starter;
}

void takeKeptEntries(AppState& state, KeptEntries kept) {
    if (keptEntriesFit(kept, state.dup.keepFolders, state.catalog.entriesVersion) && !keptEntriesKnown(state))
        state.dup.keptEntries = std::move(kept);
}

void makeKeptEntriesFit(AppState& state) {
    if (keptEntriesKnown(state)) return;
    state.dup.keptEntries = keptEntriesOf(state.catalog.entries, state.dup.keepFolders, state.catalog.entriesVersion);
}

void onKeptEntriesReady(HWND main, AppState* state, LPARAM payload) {
    std::unique_ptr<KeptEntriesDone> done = takePostedResult<KeptEntriesDone>(payload);
    if (!state || !done) return;
    DuplicateState& dup = state->dup;
    if (done->generation != dup.keptEntriesGeneration) return;  // a newer request is on its way
    takeKeptEntries(*state, std::move(done->kept));
    const bool awaited = dup.keptEntriesAwaited;
    dup.keptEntriesAwaited = false;
    // Flags that no longer answer (the entries changed meanwhile) are asked for again.
    if (awaited && dup.onlyGroupsWithKeptCopy && !dup.dupResult.groups.empty()) refillGroupsForFilter(main, *state);
}

void onOnlyKeptGroupsClicked(HWND main, AppState& state) {
    const bool only = SendMessageW(state.controls.onlyKeptGroupsCheck, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (only == state.dup.onlyGroupsWithKeptCopy) return;
    state.dup.onlyGroupsWithKeptCopy = only;
    refillGroupsForFilter(main, state);
}

void followKeepFolders(HWND main, AppState& state) {
    DuplicateState& dup = state.dup;
    if (dup.onlyGroupsWithKeptCopy && !dup.dupResult.groups.empty()) return refillGroupsForFilter(main, state);
    refreshGroupMarks(dup, state.catalog.entries);
    refreshView(main, state);
}
