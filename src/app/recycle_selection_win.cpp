#include "app/recycle_selection_win.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/file_actions.h"
#include "app/file_actions_win.h"
#include "app/removed_files_win.h"
#include "app/status_display_win.h"
#include "catalog/media_entry.h"
#include "common/dialogs_win.h"
#include "common/post_result_win.h"
#include "thumbs/preview_panel_win.h"

namespace {

constexpr const wchar_t* kRecycleTitle = L"Recycle";

void endRecycle(AppState& state) {
    endFileWork(state.recycle);
    updateBusyLabel(state);
}

}  // namespace

RecycleWorkerStarter& recycleWorkerStarter() {
    static RecycleWorkerStarter starter = startRecycleWorker;
    return starter;
}

void recycleSelectedFiles(HWND main, AppState& state) {
    const std::vector<SelectedEntry> selected = findSelectedEntries(state);
    if (selected.empty()) return;
    if (state.recycle.running)
        return void(showMessageBox(main, L"Files are being moved to the Recycle Bin already.", kRecycleTitle,
                                   MB_OK | MB_ICONINFORMATION));
    // The entries as they are now, before the question: its message loop may deliver a
    // scan that replaces them. The worker reads the paths from them.
    auto job = std::make_unique<RecycleJob>();
    job->positions.reserve(selected.size());
    for (const SelectedEntry& entry : selected) job->positions.push_back(entry.position);
    job->pathOf = [entries = state.catalog.entries.share()](std::uint64_t position) -> std::wstring {
        if (position >= entries->size()) return {};
        return (*entries)[static_cast<std::size_t>(position)].path;
    };
    const std::wstring firstName(selected.front().entry->name());
    const int answer = showMessageBox(main, recycleConfirmationText(selected.size(), firstName), kRecycleTitle,
                                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    // The question runs a message loop of its own: the window may be gone, or another
    // recycle may have been started from it meanwhile.
    if (answer != IDYES || !IsWindow(main) || state.recycle.running) return;

    job->window = main;
    job->generation = ++state.recycle.generation;
    job->progress = beginFileWork(state.recycle, job->positions.size());
    releasePreviewFile(state.controls.previewPanel);  // the preview's worker may be reading one of them
    if (!recycleWorkerStarter()(std::move(job))) {
        endRecycle(state);
        showMessageBox(main, L"Could not start moving the files to the Recycle Bin.", kRecycleTitle,
                       MB_OK | MB_ICONERROR);
        return;
    }
    updateBusyLabel(state);
}

void onCancelRecycle(AppState& state) {
    cancelFileWork(state.recycle);
}

void onRecycleDone(HWND main, AppState* state, LPARAM payload) {
    std::unique_ptr<RecycleDone> done = takePostedResult<RecycleDone>(payload);
    if (!state || !done || done->generation != state->recycle.generation) return;  // stale
    endRecycle(*state);

    std::vector<std::uint64_t> removed;
    std::vector<LeftFile> left;
    EntryFinder finder(state->catalog.entries);
    for (std::size_t i = 0; i < done->outcomes.size() && i < done->paths.size() && i < done->positions.size(); ++i) {
        const RecycleOutcome& outcome = done->outcomes[i];
        if (outcome.recycled) {
            if (const std::optional<std::uint64_t> position = finder.find(done->positions[i], done->paths[i]))
                removed.push_back(*position);
        } else {
            left.push_back({std::wstring(fileNameOf(done->paths[i])), outcome.reason});
        }
    }
    // The files a Cancel left were never touched: the user asked for that, nothing to tell.
    if (!removed.empty()) forgetRemovedFiles(main, *state, std::move(removed));
    if (!left.empty()) showMessageBox(main, recycleFailureText(left), kRecycleTitle, MB_OK | MB_ICONWARNING);
}
