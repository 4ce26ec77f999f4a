#pragma once
// A duplicate analysis from the menu to its result on screen, and the commands that
// show, clear and reset that result.
#include <windows.h>

#include "duplicates/duplicate_state.h"

struct AppState;

// The three analysis commands: the preset box shows "No preset", then the analysis starts.
void onDuplicateAnalysisCommand(HWND mainWindow, AppState& state, DuplicateMode mode);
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
// hides the panel. Builds no view; a running analysis is left alone.
void resetDuplicateResult(HWND mainWindow, AppState& state);
