#pragma once
// The actions on the file of the first selected row of the file list: open it, show it
// in its folder, copy its path, delete it. With nothing selected each does nothing.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/media_entry.h"

struct AppState;

struct SelectedEntry {
    std::uint64_t position;  // in entries
    const MediaEntry* entry;
};

// The entry of the lowest selected row, when the row and its position are valid.
std::optional<SelectedEntry> findSelectedEntry(AppState& state);
// The entries of every selected row with a valid position, in row order.
std::vector<SelectedEntry> findSelectedEntries(AppState& state);

void openSelectedFile(AppState& state);
void showSelectedInFolder(HWND mainWindow, AppState& state);
// Every selected file's full path, one per line (CR LF between them).
void copySelectedPath(HWND mainWindow, AppState& state);
// The shell's properties window of the first selected file.
void showSelectedProperties(HWND mainWindow, AppState& state);
// Asks first (No is the default); removes the file permanently, then its entry.
void deleteSelectedFile(HWND mainWindow, AppState& state);

// What removing a file did: removed, or not, with the system's error code when the
// removal failed for a reason (0 when the file was simply not there).
struct RemovalOutcome {
    bool removed = false;
    DWORD error = 0;
};
RemovalOutcome removeFile(const std::wstring& path);

