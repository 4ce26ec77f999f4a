#pragma once
// The duplicate results panel on screen: the groups list, the keep-policy combo
// and its five buttons, the kept-copy filter's check box, and what a selection in
// the groups list does to the file list.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "duplicates/kept_entries_worker_win.h"

struct AppState;

// Refills the groups list from the result (one row per group; while "Only groups with a
// kept copy" is ticked, only those groups), shows it when there are rows and hides it
// otherwise, then updateDuplicateControls.
void fillDuplicateGroups(HWND mainWindow, AppState& state);
// The same with the rows worked out already (rowsOfGroups of the result).
void fillDuplicateGroups(HWND mainWindow, AppState& state, std::vector<std::uint64_t> rows);
// LVN_GETDISPINFOW from the groups list: the text of one cell.
void fillGroupDisplayInfo(NMLVDISPINFOW* info, AppState& state);
// Shows, hides, enables and disables the keep-policy combo and the five buttons,
// then lays the window out so the panel gets its room or gives it back.
void updateDuplicateControls(HWND mainWindow, AppState& state);
// LVN_ITEMCHANGED from the groups list: a selected row narrows the file list to
// its group, a row losing its selection shows the whole view again.
void onDuplicateGroupChanged(HWND mainWindow, AppState& state, const NMLISTVIEW& change);

// The keep-policy combo's selection changed.
void onKeepPolicyChanged(HWND mainWindow, AppState& state);
// "Apply policy", "Mark selected KEEP" / "Mark selected DELETE", "Clear manual".
void onApplyPolicy(HWND mainWindow, AppState& state);
// Runs apply (the chosen policy applied to the selected group, or with allGroups to
// every group) at once, or for Keep most pixels once the pictures' details it weighs
// are read (readDetailsThen); not at all when that wait is cancelled, or when the
// policy, the result or (for the selected group) the selection changed meanwhile.
void applyWhenPixelsKnown(HWND mainWindow, AppState& state, bool allGroups, void (*apply)(HWND, AppState&));
void onMarkSelected(HWND mainWindow, AppState& state, bool keep);
// The one way files are marked by hand, for those buttons and the Compare window's K and
// D: these entries of the selected group marked KEEP (keep) or DELETE with the same rules
// and safety check, the file list rebuilt, a refusal shown over messageOwner (null: the
// main window).
void markFiles(HWND mainWindow, AppState& state, const std::vector<std::uint64_t>& files, bool keep,
               HWND messageOwner = nullptr);
void onClearManual(HWND mainWindow, AppState& state);
// "Only groups with a kept copy" was ticked or cleared: the groups list is filled again.
void onOnlyKeptGroupsClicked(HWND mainWindow, AppState& state);
// The keep folders changed: the selected group's marks are decided again and the file
// list shows them; with the kept-copy filter on, the groups list is filled again.
void followKeepFolders(HWND mainWindow, AppState& state);

// Whether the kept-copy flags (state.dup.keptEntries) answer the entries and keep folders
// as they are.
bool keptEntriesKnown(const AppState& state);
// Flags a worker worked out become the known ones, when they answer the entries and keep
// folders as they are now and the known ones do not.
void takeKeptEntries(AppState& state, KeptEntries kept);
// The kept-copy flags made to answer the entries and keep folders
// as they are, worked out here when they do not.
void makeKeptEntriesFit(AppState& state);
// WM_APP_KEPT_ENTRIES: takes the payload; the flags asked for last are kept and a groups
// list waiting for them is filled again.
void onKeptEntriesReady(HWND mainWindow, AppState* state, LPARAM payload);
// What starts a kept-entries worker: startKeptEntriesWorker, unless a test puts in another.
using KeptEntriesWorkerStarter = std::function<bool(std::unique_ptr<KeptEntriesJob>)>;
KeptEntriesWorkerStarter& keptEntriesWorkerStarter();
