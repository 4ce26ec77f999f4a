/*
 * Carries out the user's commands on the files selected in the list. Each command first turns
 * selected rows into catalog entries through state.viewIndex, and returns silently when that
 * yields nothing. Opening, showing in the folder and properties then go through
 * dialogSeam().shellExecute, copying fills the clipboard, and deleting asks, removes the file from
 * disk and afterwards drops its entry. The entry pointers handed out point into
 * state.catalog.entries, so they hold only while that vector is unchanged.
 */
#include "app/file_actions_win.h"

#include <commctrl.h>

#include <cstring>
#include <memory>

#include "app/app_state.h"
#include "app/duplicate_control_win.h"
#include "app/file_actions.h"
#include "app/refresh_view_win.h"
#include "app/removed_files_win.h"
#include "common/dialogs_win.h"
#include "common/shell_path_win.h"
#include "common/system_error_win.h"
#include "duplicates/duplicate_panel.h"
#include "listview/list_view_win.h"
#include "thumbs/preview_panel_win.h"
#include "view/view_keys.h"

std::optional<SelectedEntry> findSelectedEntry(AppState& state) {
    const int row = firstSelectedRow(state.controls.fileList, state.list.selection);
    // A negative row means no selection. Both the row and the position it maps to are checked,
    // since either index may be out of range: with viewIndex {7, 3, 9}, row 2 gives position 9,
    // which needs at least 10 entries.
    if (row < 0 || static_cast<std::size_t>(row) >= state.viewIndex.size()) return std::nullopt;
    const std::uint64_t position = state.viewIndex[static_cast<std::size_t>(row)];
    if (position >= state.catalog.entries.size()) return std::nullopt;
    return SelectedEntry{position, &state.catalog.entries[static_cast<std::size_t>(position)]};
}

std::vector<SelectedEntry> findSelectedEntries(AppState& state) {
    std::vector<SelectedEntry> selected;
    const std::vector<std::uint64_t> rows = selectedRows(state.controls.fileList, state.list.selection);
    selected.reserve(rows.size());
    for (const std::uint64_t row : rows) {
        // One row that no longer maps to an entry is skipped and the others still count, so the
        // result can be shorter than the selection.
        if (row >= state.viewIndex.size()) continue;
        const std::uint64_t position = state.viewIndex[static_cast<std::size_t>(row)];
        if (position >= state.catalog.entries.size()) continue;
        selected.push_back({position, &state.catalog.entries[static_cast<std::size_t>(position)]});
    }
    return selected;
}

void openSelectedFile(AppState& state) {
    const std::optional<SelectedEntry> selected = findSelectedEntry(state);
    if (!selected) return;
    if (!dialogSeam().shellExecute(nullptr, L"open", shellPath(selected->entry->path), L""))
        showMessageBox(nullptr, L"Could not open selected file.", L"Open error", MB_OK | MB_ICONERROR);
}

void showSelectedInFolder(HWND main, AppState& state) {
    const std::optional<SelectedEntry> selected = findSelectedEntry(state);
    if (!selected) return;
    const std::wstring parameters = showInFolderParameters(shellPath(selected->entry->path));
    if (!dialogSeam().shellExecute(main, L"open", L"explorer.exe", parameters))
        showMessageBox(main, L"Could not show file in folder.", L"Open error", MB_OK | MB_ICONERROR);
}

void copySelectedPath(HWND main, AppState& state) {
    const std::vector<SelectedEntry> selected = findSelectedEntries(state);
    if (selected.empty()) return;
    std::wstring text;
    for (const SelectedEntry& entry : selected) {
        // The separator goes before every path but the first, so the text does not end in a line
        // break.
        if (!text.empty()) text += L"\r\n";
        text += entry.entry->path;
    }
    // Another program may hold the clipboard open for a moment: a few tries, then say so.
    bool opened = false;
    // Pauses 10 ms after each failed try, five at most, so the window is held up for about 50 ms
    // before giving up.
    for (int attempt = 0; attempt < 5 && !(opened = OpenClipboard(main) != FALSE); ++attempt) Sleep(10);
    if (!opened) {
        showMessageBox(main, L"Could not copy the path: another program is using the clipboard.", L"Copy path",
                       MB_OK | MB_ICONWARNING);
        return;
    }
    EmptyClipboard();  // a failure below leaves the clipboard empty
    bool copied = false;
    // CF_UNICODETEXT needs the terminating null, hence the + 1: "ab" takes 3 units, 6 bytes on
    // Windows.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    // SetClipboardData requires movable memory, which has to be locked to get an address to write
    // to and unlocked before it is handed over.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* data = GlobalLock(block)) {
            std::memcpy(data, text.c_str(), bytes);
            GlobalUnlock(block);
            // On success the system owns the block and it must not be freed here; on failure it is
            // still ours.
            copied = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
            if (!copied) GlobalFree(block);  // not taken over
        } else {
            GlobalFree(block);
        }
    }
    // Closed before any message is shown, so the clipboard is not kept from other programs while
    // the box waits for an answer.
    CloseClipboard();
    if (!copied) showMessageBox(main, L"Could not copy the path.", L"Copy path", MB_OK | MB_ICONWARNING);
}

void showSelectedProperties(HWND main, AppState& state) {
    const std::optional<SelectedEntry> selected = findSelectedEntry(state);
    if (!selected) return;
    if (!dialogSeam().shellExecute(main, kPropertiesVerb, shellPath(selected->entry->path), L""))
        showMessageBox(main, L"Could not show the file's properties.", L"Open error", MB_OK | MB_ICONERROR);
}

void deleteSelectedFile(HWND main, AppState& state) {
    const std::optional<SelectedEntry> selected = findSelectedEntry(state);
    if (!selected) return;
    // Copied out now because the entry pointer may dangle once the question's message loop has let
    // the catalog change.
    const std::uint64_t position = selected->position;
    const std::wstring path = selected->entry->path;
    const std::wstring name(selected->entry->name());
    const int answer = showMessageBox(main, deleteConfirmationText(name), L"Confirm delete",
                                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    // The question runs a message loop of its own: the window may have been closed meanwhile.
    if (answer != IDYES || !IsWindow(main)) return;

    releasePreviewFile(state.controls.previewPanel);  // the preview's worker may be reading the file
    const RemovalOutcome outcome = removeFile(path);
    if (!outcome.removed) {
        // Error 0 means the file was already gone; the empty reason then leaves the message
        // without its "Reason" paragraph.
        const std::wstring reason = outcome.error != 0 ? systemErrorText(outcome.error) : std::wstring();
        showMessageBox(main, deleteFailureText(reason), L"Delete error", MB_OK | MB_ICONERROR);
        return;
    }
    // The entry is looked up again by its old position and path, as the catalog may have changed
    // during the question. When it is not found, nothing is forgotten.
    if (const std::optional<std::uint64_t> now = EntryFinder(state.catalog.entries).find(position, path))
        forgetRemovedFiles(main, state, {*now});
}

RemovalOutcome removeFile(const std::wstring& path) {
    if (DeleteFileW(extendedLengthPath(path).c_str())) return {true, 0};
    // Read straight after the failed call, before another API call can overwrite it.
    const DWORD error = GetLastError();
    // Removed by someone else already: nothing was removed, and there is no reason to tell.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {false, 0};
    return {false, error};
}
