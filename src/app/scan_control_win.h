#pragma once
// Starting scans and accepting their results; the folder tree's root.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>

#include "catalog/scan_worker_win.h"

struct AppState;

// What starts a scan worker: startScanWorker, unless a test puts in a failing one.
using ScanWorkerStarter = std::function<bool(std::unique_ptr<ScanRequest>)>;
ScanWorkerStarter& scanWorkerStarter();

// Empties the list, discards the duplicate result, enters the Scanning state and
// starts a worker for the folder with the next scan generation. When no worker
// starts, leaves the Scanning state again and says so in the status bar.
void startScan(HWND mainWindow, AppState& state, const std::wstring& folder);
// WM_APP_SCAN_DONE: takes the payload, accepts it only for the current generation.
void onScanDone(HWND mainWindow, AppState* state, LPARAM payload);
// Scans again the folder selected in the tree (F5, "Recursive").
void rescanSelectedFolder(HWND mainWindow, AppState& state);
// Makes the folder the tree's root, resets search, preset, duplicates and
// thumbnails, and starts its scan. False (and nothing changed) for a path that
// is not a folder.
bool setRootFolder(HWND mainWindow, AppState& state, const std::wstring& path);
// TVN_SELCHANGEDW from the tree.
void onTreeSelectionChanged(HWND mainWindow, AppState& state, HTREEITEM newItem);
// IDM_OPEN_FOLDER: the folder picker, then the chosen folder as root.
void openFolderCommand(HWND mainWindow, AppState& state);
// The "Recursive" box was clicked.
void onRecursiveClicked(HWND mainWindow, AppState& state);
// WM_DROPFILES: the first dropped folder becomes the root.
void handleDroppedFolder(HWND mainWindow, AppState& state, HDROP drop);
