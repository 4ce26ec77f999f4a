/*
 * Keeps the panel's share of DuplicateState in step: the rows of the groups list, the selected row
 * and the filter on the file list. A result becomes a file set and a row list, either in place or
 * ahead of time through preparePanel, and the show and set functions install them.
 * keepRowsWithKeptCopy may then trim both. Selecting a row narrows the filter to one group and
 * refreshes its marks; deselecting switches the filter off. Rows hold indexes into
 * dupResult.groups, so rows, selection and marks are valid only for the result they were made
 * from.
 */
#include "duplicates/duplicate_panel.h"

#include <algorithm>

#include "duplicates/keep_marks.h"

namespace {

// totalFiles only sizes the reservation; PositionSet grows past it if need be and skips positions
// it already holds.
void addFilesOfGroups(PositionSet& files, const DuplicateResult& result) {
    files.reserve(static_cast<std::size_t>(result.totalFiles));
    for (const DuplicateGroup& group : result.groups) files.insert(group.members.begin(), group.members.end());
}

}  // namespace

PositionSet filesOfGroups(const DuplicateResult& result) {
    PositionSet files;
    addFilesOfGroups(files, result);
    return files;
}

// Each row stores the group's index, not a running number: groups of 3, 1 and 2 members give rows
// 0 and 2.
std::vector<std::uint64_t> rowsOfGroups(const DuplicateResult& result) {
    std::vector<std::uint64_t> rows;
    rows.reserve(result.groups.size());
    for (std::size_t i = 0; i < result.groups.size(); ++i)
        if (result.groups[i].members.size() >= 2) rows.push_back(i);
    return rows;
}

// Works from the result alone and touches no DuplicateState, so a worker can run it before the
// result is handed over. The order of the braces follows the fields of PreparedPanel.
PreparedPanel preparePanel(const DuplicateResult& result) { return {filesOfGroups(result), rowsOfGroups(result)}; }

void showAllDuplicateFiles(DuplicateState& state) {
    // Filled in place: the room of the set shown before is used again where no view job
    // holds it, rather than fresh memory for a million positions.
    state.dupFilterEntries.clear();
    addFilesOfGroups(state.dupFilterEntries, state.dupResult);
    state.dupFilterActive = !state.dupFilterEntries.empty();
}

void showAllDuplicateFiles(DuplicateState& state, PositionSet files) {
    state.dupFilterEntries = std::move(files);
    state.dupFilterActive = !state.dupFilterEntries.empty();
}

void setDuplicateGroupRows(DuplicateState& state) { setDuplicateGroupRows(state, rowsOfGroups(state.dupResult)); }

void setDuplicateGroupRows(DuplicateState& state, std::vector<std::uint64_t> rows) {
    state.dupGroupRows = std::move(rows);
    // The selection is a row number, which could name a different group among the new rows.
    state.dupSelectedRow = -1;
}

void keepRowsWithKeptCopy(DuplicateState& state) {
    if (!state.onlyGroupsWithKeptCopy) return;
    const std::vector<DuplicateGroup>& groups = state.dupResult.groups;
    std::vector<std::uint64_t>& rows = state.dupGroupRows;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](std::uint64_t g) {
                                  // The range test comes first, so a stale index is dropped before
                                  // it is used; the loop over the remaining rows below relies on
                                  // that and indexes without a check.
                                  return g >= groups.size() ||
                                         !groupHasKeptCopy(groups[static_cast<std::size_t>(g)], state.keptEntries);
                              }),
               rows.end());
    state.dupSelectedRow = -1;
    // A filter that is off stays off; one that is on is rebuilt from the rows left.
    if (!state.dupFilterActive) return;
    state.dupFilterEntries.clear();
    for (std::uint64_t g : rows) {
        const DuplicateGroup& group = groups[static_cast<std::size_t>(g)];
        state.dupFilterEntries.insert(group.members.begin(), group.members.end());
    }
    state.dupFilterActive = !state.dupFilterEntries.empty();
}

void resetDuplicateState(DuplicateState& state) {
    state.dupFilterActive = false;
    state.dupFilterEntries.clear();
    state.dupResult = DuplicateResult{};
    state.dupGroupRows.clear();
    state.dupSelectedRow = -1;
    // Marks are stored by group index and would attach to unrelated groups of the next result.
    clearAllMarks(state);
}

void abandonDuplicateAnalysis(DuplicateState& state) {
    state.dupRunning = false;
    // Releases this side's share only; a worker still holding the progress can go on updating it.
    state.dupProgress.reset();
    ++state.dupGeneration;
}

namespace {

// Checks both steps: the row must lie inside the row list, and the group index found there inside
// the current result.
bool namesGroup(const DuplicateState& state, std::int64_t row) {
    const std::vector<std::uint64_t>& rows = state.dupGroupRows;
    return row >= 0 && static_cast<std::uint64_t>(row) < rows.size() &&
           rows[static_cast<std::size_t>(row)] < state.dupResult.groups.size();
}

}  // namespace

void selectDuplicateGroupRow(DuplicateState& state, std::int64_t row, const std::vector<MediaEntry>& entries) {
    EntrySet kept;
    // For a row that names no group, kept stays empty and the overload below handles it as no
    // selection.
    if (namesGroup(state, row)) {
        const std::uint64_t group = state.dupGroupRows[static_cast<std::size_t>(row)];
        kept = keptCopiesOf(state.dupResult.groups[static_cast<std::size_t>(group)], entries, state.keepFolders);
    }
    selectDuplicateGroupRow(state, row, kept);
}

void selectDuplicateGroupRow(DuplicateState& state, std::int64_t row, const EntrySet& keptCopies) {
    state.dupFilterEntries.clear();
    const std::vector<std::uint64_t>& rows = state.dupGroupRows;
    const bool named = namesGroup(state, row);
    if (named) {
        const DuplicateGroup& group = state.dupResult.groups[rows[static_cast<std::size_t>(row)]];
        state.dupFilterEntries.insert(group.members.begin(), group.members.end());
        state.dupSelectedRow = static_cast<std::int32_t>(row);
        state.dupFilterActive = !state.dupFilterEntries.empty();
    } else {
        state.dupSelectedRow = -1;
        state.dupFilterActive = false;
    }
    // Runs last because it is given no row: the selection reaches it through the state set above.
    refreshGroupMarks(state, keptCopies);
}

// Empties the sets shown for the selected group but leaves groupMarks alone, so stored decisions
// are still there when the group is selected again.
void deselectDuplicateGroupRow(DuplicateState& state) {
    state.dupSelectedRow = -1;
    state.keepEntries.clear();
    state.deleteEntries.clear();
    state.dupFilterActive = false;
    state.dupFilterEntries.clear();
}

DuplicateControls decideDuplicateControls(const DuplicateState& state) {
    DuplicateControls c;
    const bool hasGroups = !state.dupGroupRows.empty();
    const bool selected =
        state.dupSelectedRow >= 0 && static_cast<std::size_t>(state.dupSelectedRow) < state.dupGroupRows.size();
    // A result whose groups the kept-copy filter hid all the same keeps its controls, the
    // filter's check box among them, so that the filter can be taken off again.
    const bool filteredOut = state.onlyGroupsWithKeptCopy &&
                             std::any_of(state.dupResult.groups.begin(), state.dupResult.groups.end(),
                                         [](const DuplicateGroup& g) { return g.members.size() >= 2; });
    // With all rows filtered out the panel stays visible, while the buttons below are disabled for
    // want of a row.
    c.visible = hasGroups || filteredOut;
    c.applyEnabled = hasGroups && selected;
    // Marking by hand needs the Manual policy as well as a selected row.
    c.markEnabled = hasGroups && selected && state.keepPolicy == KeepPolicy::Manual;
    c.clearEnabled = hasGroups && selected;
    c.compareEnabled = hasGroups && selected;
    return c;
}

KeepPolicy keepPolicyOfItem(std::int64_t item) {
    // The range is tested before the cast, so -1 or 7 never becomes a policy without a name; item
    // 0 reaches KeepNewest through the fallback.
    return item >= 1 && item <= 6 ? static_cast<KeepPolicy>(item) : KeepPolicy::KeepNewest;
}

GroupFigures groupFigures(const DuplicateGroup& group, const std::vector<MediaEntry>& entries) {
    // A position past the entries (a result computed before a deletion) counts nothing.
    GroupFigures f = figuresOfMembers(group.members, [&](std::uint64_t m) {
        return m < entries.size() ? entries[static_cast<std::size_t>(m)].size : 0;
    });
    // The group's own size wins over the one worked out from the members, which may be too small
    // when some of them are no longer in the entry list.
    if (group.fileSize != 0) f.fileSize = group.fileSize;
    return f;
}

// Stops at the first kept member; a group without members gives false.
bool groupHasKeptCopy(const DuplicateGroup& group, const KeptEntries& kept) {
    return std::any_of(group.members.begin(), group.members.end(),
                       [&](std::uint64_t m) { return isKeptEntry(kept, m); });
}
