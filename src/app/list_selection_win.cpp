#include "app/list_selection_win.h"

#include <commctrl.h>

#include <optional>

#include "app/app_state.h"
#include "app/preview_caption.h"
#include "listview/list_view_win.h"
#include "thumbs/preview_panel_win.h"

namespace {

constexpr UINT_PTR kListSelectionSubclass = 2;

// More selected rows than this, and a click or key that may deselect them all is made
// without per-row redraws; so is anything with Shift held, which selects a range.
constexpr LRESULT kRowsRedrawnOneByOne = 64;

bool mayChangeManyRows(HWND list, UINT message, WPARAM wParam) {
    if (message == WM_KEYDOWN && (wParam == VK_SHIFT || wParam == VK_CONTROL)) return false;
    return (GetKeyState(VK_SHIFT) & 0x8000) || SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) > kRowsRedrawnOneByOne;
}

// Previews the lowest selected row's file. Its caption comes from the details read
// already, else from the ones the preview's worker reads with the picture.
void previewSelection(AppState& state) {
    const int row = firstSelectedRow(state.controls.fileList, state.list.selection);
    std::uint64_t position = 0;
    const MediaEntry* entry = nullptr;
    if (row >= 0 && static_cast<std::size_t>(row) < state.viewIndex.size()) {
        position = state.viewIndex[static_cast<std::size_t>(row)];
        if (position < state.catalog.entries.size()) entry = &state.catalog.entries[static_cast<std::size_t>(position)];
    }
    if (!entry) {
        loadPreview(state.controls.previewPanel, nullptr, std::nullopt, nullptr);
        return;
    }
    const DetailsStore& details = state.catalog.details.get();
    std::optional<MediaDetails> known;
    if (details.isRead(position)) known = details.at(position);
    loadPreview(state.controls.previewPanel, entry, known,
                [name = std::wstring(entry->name()), bytes = entry->size](const MediaDetails& read) {
                    return previewCaption(name, read, bytes);
                });
}

// A click or key that may change many rows runs without per-row redraws, and the list's
// notification of each row only marks the preview as due: it follows once, at the end.
LRESULT changeManyRows(HWND list, UINT message, WPARAM wParam, LPARAM lParam, AppState& state) {
    LRESULT result = 0;
    state.selectionBatch = true;
    changeWithoutRowRedraws(list, [&] { result = DefSubclassProc(list, message, wParam, lParam); });
    state.selectionBatch = false;
    if (state.previewFollowPending) {
        state.previewFollowPending = false;
        previewSelection(state);
    }
    return result;
}

LRESULT CALLBACK listSelectionProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* const state = reinterpret_cast<AppState*>(data);
    switch (message) {
    // Not the right button: a right click keeps a selection it falls in, and its menu is
    // shown from inside the click, over a list that must go on drawing.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
        // Not inside another such change (a key's handling may click).
        if (state && !state->selectionBatch && mayChangeManyRows(list, message, wParam))
            return changeManyRows(list, message, wParam, lParam, *state);
        break;
    case WM_NCDESTROY: RemoveWindowSubclass(list, listSelectionProc, kListSelectionSubclass); break;
    default: break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void watchListSelection(AppState& state) {
    if (state.controls.fileList)
        SetWindowSubclass(state.controls.fileList, listSelectionProc, kListSelectionSubclass,
                          reinterpret_cast<DWORD_PTR>(&state));
}

void unwatchListSelection(AppState& state) {
    if (state.controls.fileList) RemoveWindowSubclass(state.controls.fileList, listSelectionProc, kListSelectionSubclass);
}

void onListSelectionChanged(AppState& state) {
    if (state.selectionBatch)
        state.previewFollowPending = true;
    else
        previewSelection(state);
}
