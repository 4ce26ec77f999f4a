#include "app/scan_control_win.h"

#include <commctrl.h>

#include <any>
#include <atomic>
#include <optional>
#include <filesystem>
#include <memory>

#include "app/app_state.h"
#include "app/duplicate_control_win.h"
#include "app/ids.h"
#include "app/refresh_view_win.h"
#include "app/status_display_win.h"
#include "app/view_controls_win.h"
#include "catalog/folder_tree_win.h"
#include "common/background_disposal.h"
#include "common/dialogs_win.h"
#include "common/post_result_win.h"
#include "duplicates/duplicate_panel.h"
#include "thumbs/preview_panel_win.h"
#include "thumbs/thumb_pipeline_win.h"
#include "view/date_filter.h"
#include "view/view_keys.h"

namespace {

namespace fs = std::filesystem;

void resetThumbnailState(AppState& state) {
    ThumbState& t = state.thumbs;
    ++t.thumbGeneration;
    clearThumbQueue(t);
    t.restOfViewCancelled = false;
    clearThumbCache(t);
    t.thumbsRequested = 0;
    t.thumbsDone = 0;
    t.thumbFailureStreak = 0;
}

bool isFolder(const std::wstring& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::is_directory(status);
}

std::wstring absolutePath(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) return path;
    full.resize(written);
    return full;
}

// Deletes every tree item after freeing their paths. Selection notifications
// raised while items go away must not read the freed paths.
void clearTree(AppState& state) {
    HWND tree = state.controls.treeView;
    if (HTREEITEM root = TreeView_GetRoot(tree)) releaseFolderItems(tree, root);
    state.catalog.suppressTreeSelection = true;
    TreeView_DeleteAllItems(tree);
    state.catalog.suppressTreeSelection = false;
}

// What the scan worker derives from the entries once they are listed, so that accepting
// a large scan costs the user-interface thread next to nothing: the view's sort and
// search keys, and the view itself as the filters were when the scan started.
struct PreparedScan {
    std::shared_ptr<const ViewKeyCache> keys;
    ViewQuery query;  // the filters the view was built with
    std::optional<BuiltView> view;
};

ScanRequest::Preparation viewPreparation(const AppState& state, std::shared_ptr<const std::atomic<std::uint64_t>> newest,
                                         std::uint64_t generation) {
    ViewJob job;
    job.query = makeViewQuery(state.view);
    job.now = currentTicks1970();
    return [job = std::move(job), newest = std::move(newest), generation](ScanResult& result) mutable {
        auto stale = [&] { return newest && newest->load(std::memory_order_relaxed) != generation; };
        auto keys = std::make_shared<ViewKeyCache>();
        ensureViewKeys(*keys, result.entries);
        PreparedScan prepared;
        prepared.keys = keys;
        prepared.query = job.query;
        if (!stale()) {
            job.keys = keys;
            prepared.view = runViewJob(job, stale);
        }
        result.prepared = std::move(prepared);
    };
}

// Takes over what came with the result: the keys (moving the entry vector keeps them
// valid), and the view when the filters are still those it was built with.
void acceptPreparedScan(HWND main, AppState& state, std::any& prepared) {
    auto* scan = std::any_cast<PreparedScan>(&prepared);
    state.viewBuild.keys = scan ? scan->keys : nullptr;
    const bool filtered = state.dup.dupFilterActive && !state.dup.dupFilterEntries.empty();
    if (scan && scan->view && !filtered && sameView(scan->query, makeViewQuery(state.view))) {
        advanceViewGeneration(state.viewBuild);
        showView(main, state, std::move(*scan->view));
    } else {
        refreshView(main, state);
    }
}

void reportScanNotStarted(HWND main, AppState& state) {
    setScanInProgress(state, false);
    refreshView(main, state);
    writeStatusText(state, L"Could not start scanning " + state.catalog.scanFolder + L".");
}

}  // namespace

namespace {

// Above this many entries the old list is freed on a thread of its own.
constexpr std::size_t kEntriesFreedInBackground = 20000;

void releaseEntries(CatalogState& catalog) {
    if (catalog.entries.size() > kEntriesFreedInBackground) disposeInBackground(catalog.entries.release());
    catalog.entries.clear();
    catalog.details.clear();
    ++catalog.entriesVersion;
}

}  // namespace

ScanWorkerStarter& scanWorkerStarter() {
    static ScanWorkerStarter starter = startScanWorker;
    return starter;
}

void startScan(HWND main, AppState& state, const std::wstring& folder) {
    CatalogState& catalog = state.catalog;
    catalog.scanFolder = folder;
    releaseEntries(catalog);
    state.viewBuild.keys.reset();
    advanceViewGeneration(state.viewBuild);  // a view being built for the old entries is dropped
    // The result's positions mean nothing for the new entries, and an analysis
    // still running is dropped when it arrives.
    abandonDuplicateAnalysis(state.dup);
    resetDuplicateResult(main, state);
    state.viewIndex.clear();
    // Emptying the owner-data list is setting its row count to 0. The list's own
    // "delete all items" also redraws its header and scroll bars inside this message
    // (a themed redraw, tens of milliseconds under Wine) and in the paint after it.
    showRowCount(main, state, 0);
    clearPreview(state.controls.previewPanel);
    createImageList(state.thumbs, state.controls.fileList);
    const std::uint64_t generation = advanceScanGeneration(catalog);
    catalog.scanStartTick = GetTickCount64();
    setScanInProgress(state, true);
    updateBusyLabel(state);

    auto request = std::make_unique<ScanRequest>();
    request->window = main;
    request->folder = folder;
    request->generation = generation;
    request->recursive = catalog.recursiveScan;
    request->newestGeneration = catalog.newestScan;
    request->prepare = viewPreparation(state, catalog.newestScan, generation);
    if (!scanWorkerStarter()(std::move(request))) reportScanNotStarted(main, state);
}

void onScanDone(HWND main, AppState* state, LPARAM payload) {
    std::unique_ptr<ScanResult> result = takePostedResult<ScanResult>(payload);
    if (!state || !result || result->generation != state->catalog.scanGeneration) return;  // stale
    CatalogState& catalog = state->catalog;
    catalog.scanFolder = std::move(result->folder);
    catalog.entries = std::move(result->entries);
    catalog.details.clear();
    ++catalog.entriesVersion;
    catalog.scanDurationMs = catalog.scanStartTick == 0 ? 0 : GetTickCount64() - catalog.scanStartTick;
    setScanInProgress(*state, false);
    acceptPreparedScan(main, *state, result->prepared);
    updateBusyLabel(*state);
}

void rescanSelectedFolder(HWND main, AppState& state) {
    HWND tree = state.controls.treeView;
    if (const std::wstring* path = folderItemPath(tree, TreeView_GetSelection(tree))) {
        const std::wstring folder = *path;  // startScan must not hold a pointer into the tree
        startScan(main, state, folder);
    }
}

bool setRootFolder(HWND main, AppState& state, const std::wstring& path) {
    HWND tree = state.controls.treeView;
    if (!tree) return false;
    if (!isFolder(path)) {
        showMessageBox(main, L"Selected item is not a folder.", L"Open folder", MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::wstring root = absolutePath(path);

    SetWindowTextW(state.controls.searchEdit, L"");  // its change notification restarts the timer,
    KillTimer(main, TIMER_SEARCH);                    // so the timer is stopped afterwards
    state.view.searchText.clear();
    applyPresetToControls(state, QuickPreset::None);
    SendMessageW(state.controls.presetCombo, CB_SETCURSEL, 0, 0);

    abandonDuplicateAnalysis(state.dup);  // an analysis of the old root must not be accepted later
    resetDuplicateResult(main, state);

    resetThumbnailState(state);
    state.catalog.scanDurationMs = 0;
    state.list.renderDurationMs = 0;

    clearTree(state);
    HTREEITEM item = insertFolderItem(tree, TVI_ROOT, root);
    if (!item) {
        writeStatusText(state, L"Failed to set root folder.");
        return false;
    }
    state.catalog.suppressTreeSelection = true;
    TreeView_Expand(tree, item, TVE_EXPAND);
    TreeView_SelectItem(tree, item);
    state.catalog.suppressTreeSelection = false;
    startScan(main, state, root);
    return true;
}

void onTreeSelectionChanged(HWND main, AppState& state, HTREEITEM newItem) {
    if (state.catalog.suppressTreeSelection) return;
    if (const std::wstring* path = folderItemPath(state.controls.treeView, newItem)) {
        const std::wstring folder = *path;
        startScan(main, state, folder);
    }
}

void openFolderCommand(HWND main, AppState& state) {
    const std::optional<std::wstring> chosen = dialogSeam().pickFolder(main);
    if (chosen && !chosen->empty()) setRootFolder(main, state, *chosen);
}

void onRecursiveClicked(HWND main, AppState& state) {
    state.catalog.recursiveScan = SendMessageW(state.controls.recursiveCheck, BM_GETCHECK, 0, 0) == BST_CHECKED;
    rescanSelectedFolder(main, state);
}

void handleDroppedFolder(HWND main, AppState& state, HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (ec || !fs::is_directory(status)) continue;
        DragFinish(drop);
        setRootFolder(main, state, path);
        return;
    }
    DragFinish(drop);
    if (count > 0)
        showMessageBox(main, L"Dropped items do not contain a folder. Please drop a folder.", L"Drag and drop",
                       MB_OK | MB_ICONWARNING);
}
