#pragma once
// The state side of the duplicate results panel: which files the file list may
// show, which group row is selected, and which of the panel's controls are
// visible and usable. Portable; the window code puts the outcome on screen.
#include <cstdint>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_state.h"
#include "duplicates/group_figures.h"

// Every member of every group of a result, for the duplicate filter.
PositionSet filesOfGroups(const DuplicateResult& result);
// The rows the groups list shows for a result: one per group of at least two members,
// in the result's order.
std::vector<std::uint64_t> rowsOfGroups(const DuplicateResult& result);

// What the panel takes from a new result, worked out by the worker that made it, so
// that taking a result of a million files only swaps these in.
struct PreparedPanel {
    PositionSet files;                    // filesOfGroups
    std::vector<std::uint64_t> groupRows; // rowsOfGroups
};
PreparedPanel preparePanel(const DuplicateResult& result);

// Points the duplicate filter at every member of every group of the result (or at
// files, filesOfGroups of it already); the filter is on exactly when that set is not empty.
void showAllDuplicateFiles(DuplicateState& state);
void showAllDuplicateFiles(DuplicateState& state, PositionSet files);

// The rows the groups list shows (rowsOfGroups of the result, or rows given). No row is
// selected afterwards.
void setDuplicateGroupRows(DuplicateState& state);
void setDuplicateGroupRows(DuplicateState& state, std::vector<std::uint64_t> rows);

// While onlyGroupsWithKeptCopy is set, drops the rows of groups without a kept copy
// (groupHasKeptCopy by state.keptEntries, which must answer the entries and keep folders
// as they are); call it after setDuplicateGroupRows. No row is selected afterwards, so a
// file list narrowed to the duplicates narrows to the files of the rows left.
void keepRowsWithKeptCopy(DuplicateState& state);

// Discards the result and everything derived from it: filter, rows, selection,
// marks. A running analysis is left alone (its result still arrives).
void resetDuplicateState(DuplicateState& state);

// Makes the running analysis, if any, stale: its result is dropped on arrival.
void abandonDuplicateAnalysis(DuplicateState& state);

// Row row of the groups list became selected: the filter narrows to that group
// and its KEEP/DELETE marks are worked out (the keep folders applied to the entries'
// paths). A row that names no group counts as no selection (the filter goes off).
void selectDuplicateGroupRow(DuplicateState& state, std::int64_t row, const std::vector<MediaEntry>& entries);
// The same, given the kept copies of the row's group (keptCopiesOf).
void selectDuplicateGroupRow(DuplicateState& state, std::int64_t row, const EntrySet& keptCopies);

// The selected row lost its selection: no group, no marks shown, filter off.
void deselectDuplicateGroupRow(DuplicateState& state);

// Visibility and enabled state of the keep-policy combo and the five buttons.
struct DuplicateControls {
    bool visible = false;        // combo and buttons shown (and the combo usable)
    bool applyEnabled = false;   // "Apply policy"
    bool markEnabled = false;    // "Mark selected KEEP" and "Mark selected DELETE"
    bool clearEnabled = false;   // "Clear manual"
    bool compareEnabled = false;  // "Compare...": a group is selected
};
DuplicateControls decideDuplicateControls(const DuplicateState& state);

// The keep policy an item of the keep-policy combo stands for (KeepNewest for
// anything but 1 to 6).
KeepPolicy keepPolicyOfItem(std::int64_t item);

// What the groups list shows of a group, from the current entry list (members
// outside it are left out): the file size (the group's, or the largest
// member's when the group's is 0) and the bytes beyond the largest member.
GroupFigures groupFigures(const DuplicateGroup& group, const std::vector<MediaEntry>& entries);

// Whether a group has a member below a keep folder (by the flags of keptEntriesOf): the
// groups list's view of "what do I have already" shows only such groups.
bool groupHasKeptCopy(const DuplicateGroup& group, const KeptEntries& kept);
