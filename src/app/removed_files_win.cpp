#include "app/removed_files_win.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>

#include "app/app_state.h"
#include "app/duplicate_panel_win.h"
#include "app/refresh_view_win.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/result_after_removal.h"
#include "view/view_index.h"
#include "view/view_job.h"
#include "view/view_keys.h"

namespace {

void sortedInside(std::vector<std::uint64_t>& positions, std::size_t count) {
    positions.erase(std::remove_if(positions.begin(), positions.end(), [&](std::uint64_t p) { return p >= count; }),
                    positions.end());
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

// Puts the selection of the refilled groups list back on the row that was selected,
// without the list's notifications narrowing the file list once more.
void reselectGroupRow(HWND main, AppState& state, std::int64_t row) {
    HWND list = state.controls.dupGroupsList;
    if (row < 0 || !list) return;
    state.dup.refillingGroups = true;
    ListView_SetItemState(list, static_cast<int>(row), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, static_cast<int>(row), FALSE);
    state.dup.refillingGroups = false;
    selectDuplicateGroupRow(state.dup, row, state.catalog.entries);
    updateDuplicateControls(main, state);
}

}  // namespace

void forgetRemovedFiles(HWND main, AppState& state, std::vector<std::uint64_t> removed,
                        std::vector<std::uint64_t> unlinked) {
    const std::size_t count = state.catalog.entries.size();
    sortedInside(removed, count);
    sortedInside(unlinked, count);
    unlinked.erase(std::remove_if(unlinked.begin(), unlinked.end(),
                                  [&](std::uint64_t p) { return std::binary_search(removed.begin(), removed.end(), p); }),
                   unlinked.end());
    if (removed.empty() && unlinked.empty()) return;

    DuplicateState& dup = state.dup;
    const bool hadResult = !dup.dupResult.groups.empty();
    // Whether the rows shown answer the current settings: no newer view on its way, and not
    // narrowed to duplicates (the narrowing may end below, when the last group goes).
    const bool rowsOfTheView = !dup.dupFilterActive && !state.viewBuild.pending;
    const std::vector<MediaEntry>& entriesBefore = state.catalog.entries;
    const std::int64_t row = hadResult ? removeFilesFromResult(dup, removed, unlinked, &entriesBefore) : -1;

    std::optional<BuiltView> view;
    std::optional<ViewIndex> interim;  // the rows shown until a rebuilt view arrives
    if (!removed.empty()) {
        // An analysis of the old list would name files by positions that have moved.
        if (dup.dupRunning) abandonDuplicateAnalysis(dup);
        // One file gone from rows that answer the current settings: the new rows are the old
        // ones without it, so a large view is not sorted again. They are worked out in the
        // rows shown, which the list does not ask for until the new ones are in.
        if (removed.size() == 1 && rowsOfTheView &&
            viewFollowsErase(makeViewQuery(state.view), state.viewIndex.size())) {
            const std::uint64_t position = removed.front();
            const std::size_t rowsBefore = state.viewIndex.size();
            view = viewAfterEraseOf(rowsAfterErasing(std::move(state.viewIndex), removed), rowsBefore,
                                    state.list.shownBytes, entriesBefore[static_cast<std::size_t>(position)].size);
        }
        eraseEntriesAndKeys(state.catalog.entries.edit(), keysToChange(state.viewBuild), removed);
        state.catalog.details.edit().erase(removed);
        ++state.catalog.entriesVersion;
        eraseFromKeptEntries(dup.keptEntries, removed, state.catalog.entriesVersion - 1, state.catalog.entriesVersion);
        if (!state.viewBuild.keys->built) state.viewBuild.keys.reset();
        if (!state.viewBuild.keys && view) {
            interim = std::move(view->rows);
            view.reset();
        }
        advanceViewGeneration(state.viewBuild);  // a view of the old entries must never be shown now
        // Until the rebuilt view arrives (from a worker, for a large list) the rows shown
        // must go on naming the files they named: worked out in the rows shown, which
        // they replace.
        if (!view)
            showInterimRows(main, state,
                            interim ? std::move(*interim) : rowsAfterErasing(std::move(state.viewIndex), removed));
    }
    if (hadResult) {
        // The refill may leave out rows (the kept-copy filter): the selected group is found
        // again by its index in the result.
        const std::optional<std::uint64_t> group =
            row >= 0 && static_cast<std::size_t>(row) < dup.dupGroupRows.size()
                ? std::optional<std::uint64_t>(dup.dupGroupRows[static_cast<std::size_t>(row)])
                : std::nullopt;
        fillDuplicateGroups(main, state);
        std::int64_t rowAfter = -1;
        if (group) {
            const auto at = std::find(dup.dupGroupRows.begin(), dup.dupGroupRows.end(), *group);
            if (at != dup.dupGroupRows.end()) rowAfter = at - dup.dupGroupRows.begin();
        }
        reselectGroupRow(main, state, rowAfter);
    }
    refreshView(main, state, std::move(view));
}

std::optional<std::uint64_t> EntryFinder::find(std::uint64_t position, const std::wstring& path) {
    if (position < entries_.size() && entries_[static_cast<std::size_t>(position)].path == path) return position;
    if (byPath_.empty()) {
        byPath_.reserve(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i) byPath_.emplace(entries_[i].path, i);
    }
    const auto found = byPath_.find(path);
    if (found == byPath_.end()) return std::nullopt;
    return found->second;
}
