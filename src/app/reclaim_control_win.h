#pragma once
// "Apply policy to all groups" and "Reclaim space...": from the menu through the dialog
// and the worker to the report, with the result kept on screen without the files that went.
#include <windows.h>

#include <functional>
#include <memory>

#include "duplicates/reclaim_worker_win.h"

struct AppState;

// What starts a reclaim worker: startReclaimWorker, unless a test holds the job back.
using ReclaimWorkerStarter = std::function<bool(std::unique_ptr<ReclaimJob>)>;
ReclaimWorkerStarter& reclaimWorkerStarter();

// "Apply policy to all groups".
void onApplyPolicyToAllGroups(HWND mainWindow, AppState& state);
// "Reclaim space...": refuses what proves nothing, asks with the dialog, starts the worker.
void onReclaimSpace(HWND mainWindow, AppState& state);
// The busy band's "Cancel": the worker stops after the file at hand.
void onCancelReclaim(AppState& state);
// WM_APP_RECLAIM_DONE: takes the payload; updates the result and reports what was done.
void onReclaimDone(HWND mainWindow, AppState* state, LPARAM payload);
