#pragma once
// The "Reclaim space" dialog: what is marked DELETE, the method, Reclaim and Cancel.
// A small modal window whose message loop the caller runs, like the date range dialog.
#include <windows.h>

#include <optional>
#include <string>

#include "common/message_font_win.h"
#include "duplicates/reclaim_plan.h"

// Shared by runReclaimDialog and the dialog's window for as long as the window lives.
struct ReclaimRequest {
    HWND owner = nullptr;
    std::wstring summary;
    HWND methodCombo = nullptr;  // set by the dialog when it creates its controls
    bool accepted = false;       // Reclaim was pressed
    bool done = false;           // accepted, cancelled or closed
    ReclaimMethod method = ReclaimMethod::RecycleBin;
    int dpi = 96;
    MessageFont font;
};

LRESULT CALLBACK ReclaimDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the dialog over the main window (disabled meanwhile) and returns the method
// chosen with Reclaim; nothing for Cancel, the close button or Escape.
std::optional<ReclaimMethod> runReclaimDialog(HWND mainWindow, int dpi, const std::wstring& summary);
