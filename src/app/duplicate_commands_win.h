#pragma once
// The shell's side of the duplicate finder: starting an analysis, taking its result,
// "Last result" and "Clear result", the keep policy box and the four mark buttons.
// The results panel itself (its groups list and what a selected group shows) is
// drawn by duplicate_panel_win.
#include <windows.h>

#include "duplicates/duplicate_state.h"

struct AppState;

// Copies the entries into a job and starts a worker with the next generation; with no
// entries it only says so.
void startDuplicateAnalysis(HWND mainWindow, AppState& state, DuplicateMode mode);
// WM_APP_DUPLICATES_DONE: takes the payload; only the newest analysis is shown.
void onDuplicatesDone(HWND mainWindow, AppState* state, LPARAM payload);
// "Last result": the whole result again, every mark forgotten.
void showLastDuplicateResult(HWND mainWindow, AppState& state);
// "Clear result": the result goes; an analysis still running is not stopped.
void clearDuplicateResult(HWND mainWindow, AppState& state);
// Discards the result and everything derived from it (filter, group rows, marks) and
// hides the panel. Does not stop an analysis that is running.
void resetDuplicateResult(AppState& state);
// An analysis still running will not be shown: its result names positions of an entry
// list that is gone (a new scan, or a file deleted).
void discardRunningAnalysis(DuplicateState& dup);
// The policy box and the four buttons shown with the groups, enabled as the selection allows.
void updateDuplicateControls(AppState& state);

// The keep policy box's selection changed.
void onKeepPolicyChanged(AppState& state);
void onApplyPolicy(HWND mainWindow, AppState& state);
void onMarkSelected(HWND mainWindow, AppState& state, bool keep);
void onClearManual(HWND mainWindow, AppState& state);
