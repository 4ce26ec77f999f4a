#pragma once
// The "Reclaim space" dialog: what is marked DELETE, the method (and for "Move to a
// folder" the folder), Reclaim and Cancel. A small modal window whose message loop the
// caller runs, like the date range dialog.
#include <windows.h>

#include <optional>
#include <string>

#include "common/message_font_win.h"
#include "duplicates/keep_folders.h"
#include "duplicates/reclaim_plan.h"

// What Reclaim was pressed with.
struct ReclaimChoice {
    ReclaimMethod method = ReclaimMethod::RecycleBin;
    std::wstring target;  // Move to a folder: the folder, as given (checked, existing)
};

// Shared by runReclaimDialog and the dialog's window for as long as the window lives.
struct ReclaimRequest {
    HWND owner = nullptr;
    std::wstring summary;
    KeepFolders keepFolders;  // no move goes into one (a copy: the dialog may outlive the state)
    std::wstring scanned;                      // the scanned folder
    // Set by the dialog when it creates its controls.
    HWND methodCombo = nullptr;
    HWND folderLabel = nullptr;
    HWND folderEdit = nullptr;
    HWND browseButton = nullptr;
    HWND folderNote = nullptr;
    bool accepted = false;  // Reclaim was pressed
    bool done = false;      // accepted, cancelled or closed
    ReclaimChoice choice;
    int dpi = 96;
    MessageFont font;
};

LRESULT CALLBACK ReclaimDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the dialog over the main window (disabled meanwhile) and returns the method
// chosen with Reclaim; nothing for Cancel, the close button or Escape.
std::optional<ReclaimChoice> runReclaimDialog(HWND mainWindow, int dpi, const std::wstring& summary,
                                              const KeepFolders& keepFolders, const std::wstring& scanned);
