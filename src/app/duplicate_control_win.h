#pragma once
// A duplicate analysis from the menu to its result on screen, and the commands
// that show, clear, reset and export that result.
#include <windows.h>

#include <functional>
#include <memory>

#include "duplicates/duplicate_state.h"
#include "duplicates/duplicate_worker_win.h"

struct AppState;

// What starts a duplicate worker: startDuplicateWorker, unless a test holds the
// job back to deliver its result itself.
using DuplicateWorkerStarter = std::function<bool(std::unique_ptr<DuplicateJob>)>;
DuplicateWorkerStarter& duplicateWorkerStarter();

// The three analysis commands: the preset box shows "No preset", then the analysis starts.
void onDuplicateAnalysisCommand(HWND mainWindow, AppState& state, DuplicateMode mode);
// Starts an analysis of the current entries in the given mode on a worker of its
// own (with a fresh progress record), unless there are no entries.
void startDuplicateAnalysis(HWND mainWindow, AppState& state, DuplicateMode mode);
// WM_APP_DUPLICATES_DONE: takes the payload; the newest analysis's result is
// shown (groups list, narrowed file list, finished message), any other dropped.
void onDuplicatesDone(HWND mainWindow, AppState* state, LPARAM payload);
// "Last result": the result again with no group selected and no marks.
void showLastDuplicateResult(HWND mainWindow, AppState& state);
// "Clear result": the result is discarded; a running analysis goes on and its
// result is still shown.
void clearDuplicateResult(HWND mainWindow, AppState& state);
// Discards the result and everything derived from it, and hides the panel.
// Builds no view; a running analysis is left alone.
void resetDuplicateResult(HWND mainWindow, AppState& state);
// "No duplicate result available yet.", as "Last result" says it without a result.
void reportNoDuplicateResult(HWND mainWindow);
// "Export result...": the result with its KEEP/DELETE decisions as a CSV file
// chosen in the save dialog.
void exportDuplicateResult(HWND mainWindow, AppState& state);
