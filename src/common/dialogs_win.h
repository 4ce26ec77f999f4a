#pragma once
// Every modal dialog and shell launch goes through this seam, so tests can
// replace it and never block on a window waiting for a user.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "common/user_message.h"

struct SaveFileRequest {
    std::wstring filterName;
    std::wstring filterPattern;
    std::wstring defaultExtension;
    std::wstring suggestedName;
};

struct DialogSeam {
    // A message box; returns the button pressed (IDOK, IDYES, ...).
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& title, UINT type)> messageBox;
    // The folder picker; an empty result means cancelled.
    std::function<std::optional<std::wstring>(HWND owner)> pickFolder;
    // The standard save dialog for a file of the given kind: filter name and pattern
    // (e.g. "CSV files (*.csv)", "*.csv"), default extension without the dot and a
    // suggested file name. It asks before replacing a file. An empty result means cancelled.
    std::function<std::optional<std::wstring>(HWND owner, const SaveFileRequest& request)> pickSaveFile;
    // ShellExecuteW; returns true on success. The verb kPropertiesVerb opens the shell's
    // properties window of the file (through its item's context menu, without error dialogs).
    std::function<bool(HWND owner, const std::wstring& verb, const std::wstring& file, const std::wstring& params)>
        shellExecute;
    // TrackPopupMenu: shows the menu at the screen point; a chosen command reaches the
    // owner later as WM_COMMAND.
    std::function<void(HWND owner, HMENU menu, UINT flags, POINT at)> trackPopupMenu;
};

inline constexpr const wchar_t* kPropertiesVerb = L"properties";

// The seam in use. Starts with the real platform calls.
DialogSeam& dialogSeam();

int showMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT type);
// Shows what a portable operation asked for (information, warning or error icon).
void showUserMessage(HWND owner, const UserMessage& message);
