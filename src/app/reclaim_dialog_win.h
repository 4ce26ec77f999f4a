#pragma once
// The "Reclaim space" dialog: what is marked DELETE, the method (and for "Move to a
// folder" the folder), Reclaim and Cancel. A small modal window (dialog_window_win.h).
#include <windows.h>

#include <optional>
#include <string>

#include "duplicates/keep_folders.h"
#include "duplicates/reclaim_plan.h"

// The window class, registered at start-up.
inline constexpr wchar_t kReclaimClass[] = L"Orvane_ReclaimClass";

// What Reclaim was pressed with.
struct ReclaimChoice {
    ReclaimMethod method = ReclaimMethod::RecycleBin;
    std::wstring target;  // Move to a folder: the folder, as given (checked, existing)
};

// Shows the dialog over the main window (disabled meanwhile) and returns the method
// chosen with Reclaim; nothing for Cancel, the close button or Escape. No move goes into
// one of keepFolders; scanned is the scanned folder.
std::optional<ReclaimChoice> runReclaimDialog(HWND mainWindow, int dpi, const std::wstring& summary,
                                              const KeepFolders& keepFolders, const std::wstring& scanned);
