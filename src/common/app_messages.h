#pragma once
// Messages that workers and the user-interface thread post to the main window.
#include <windows.h>

constexpr UINT WM_APP_SCAN_DONE = WM_APP + 1;        // lParam: heap ScanResult
constexpr UINT WM_APP_THUMB_READY = WM_APP + 2;      // lParam: heap ThumbResult
constexpr UINT WM_APP_RENDER_STEP = WM_APP + 3;      // wParam: render generation
constexpr UINT WM_APP_DUPLICATES_DONE = WM_APP + 4;  // lParam: heap DuplicateDone
constexpr UINT WM_APP_LIST_FRAME = WM_APP + 5;       // the file list's scroll bars are drawn
constexpr UINT WM_APP_VIEW_READY = WM_APP + 6;       // lParam: heap ViewResult
constexpr UINT WM_APP_RECLAIM_DONE = WM_APP + 7;     // lParam: heap ReclaimDone
constexpr UINT WM_APP_COMPARE_PICTURE = WM_APP + 8;  // to a Compare window; lParam: heap ComparePicture
constexpr UINT WM_APP_DETAILS_READ = WM_APP + 9;     // lParam: heap DetailsBatch
constexpr UINT WM_APP_KEPT_ENTRIES = WM_APP + 10;    // lParam: heap KeptEntriesDone
constexpr UINT WM_APP_RECYCLE_DONE = WM_APP + 11;    // lParam: heap RecycleDone
