#pragma once
// "Move to Recycle Bin" for the selected files: the question, then the files go on a
// worker of their own, a batch per shell call, while the window goes on answering; the
// busy band counts them and its Cancel stops before the next batch. The files that went
// leave the list (a duplicate result stays on screen without them); the ones the Recycle
// Bin did not take stay, and are named.
#include <windows.h>

#include <functional>
#include <memory>

#include "common/recycle_worker_win.h"

struct AppState;

// What starts a recycle worker: startRecycleWorker, unless a test holds the job back.
using RecycleWorkerStarter = std::function<bool(std::unique_ptr<RecycleJob>)>;
RecycleWorkerStarter& recycleWorkerStarter();

// Asks once for every selected file (No is the default) and starts the worker.
void recycleSelectedFiles(HWND mainWindow, AppState& state);
// The busy band's "Cancel": the worker stops before its next batch.
void onCancelRecycle(AppState& state);
// WM_APP_RECYCLE_DONE: takes the payload; the files that went leave the list, the others
// are reported.
void onRecycleDone(HWND mainWindow, AppState* state, LPARAM payload);
