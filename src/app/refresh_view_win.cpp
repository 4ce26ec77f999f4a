#include "app/refresh_view_win.h"

#include <commctrl.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/compare_window_win.h"
#include "app/ids.h"
#include "app/status_display_win.h"
#include "common/app_messages.h"
#include "common/post_result_win.h"
#include "listview/list_cells.h"
#include "listview/list_view_win.h"
#include "thumbs/preview_panel_win.h"
#include "thumbs/thumb_pipeline_win.h"
#include "view/date_filter.h"
#include "view/view_keys.h"

namespace {

void fallBackToDetailsWhenTooBig(AppState& state) {
    if (!iconView(state) || state.viewIndex.size() <= ICON_VIEW_MAX_ROWS) return;
    state.list.viewMode = ViewMode::Details;
    SendMessageW(state.controls.viewModeCombo, CB_SETCURSEL, 0, 0);
    setListViewMode(state.controls.fileList, false, state.dpi);
}

// The keys of the current entries: those at hand when they still describe the entries,
// else new ones. Keys a worker may be reading are never changed.
std::shared_ptr<const ViewKeyCache> currentKeys(AppState& state) {
    std::shared_ptr<const ViewKeyCache>& keys = state.viewBuild.keys;
    if (!keys || !viewKeysDescribe(*keys, state.catalog.entries)) {
        auto fresh = std::make_shared<ViewKeyCache>();
        ensureViewKeys(*fresh, state.catalog.entries);
        keys = std::move(fresh);
    }
    return keys;
}

// The rebuild as the state asks for it now: the current filters, the shown duplicate group.
ViewJob viewJobOf(AppState& state) {
    ViewJob job;
    job.keys = currentKeys(state);
    job.query = makeViewQuery(state.view);
    job.now = currentTicks1970();
    if (sortsByDetails(job.query.sortColumn)) job.details = state.catalog.details.share();
    const DuplicateState& dup = state.dup;
    if (dup.dupFilterActive && !dup.dupFilterEntries.empty())
        job.onlyEntries = dup.dupFilterEntries.sharedPositions();
    return job;
}

}  // namespace

std::size_t& viewWorkerThreshold() {
    static std::size_t threshold = kViewWorkerThreshold;
    return threshold;
}

ViewWorkerStarter& viewWorkerStarter() {
    static ViewWorkerStarter starter = startViewWorker;
    return starter;
}

void showCurrentSortArrow(AppState& state) {
    showSortArrow(state.controls.fileList, headerColumnOfSort(state.view.sortColumn), state.view.sortAscending);
}

namespace {

// Whether the file list, its header or the groups list waits to be painted. Such a paint
// is many round trips to the window system; on two cores a view's worker running beside
// it slows it down several times over, and the worker with it.
bool listPaintsPending(const AppState& state) {
    HWND lists[] = {state.controls.fileList, state.controls.fileList ? ListView_GetHeader(state.controls.fileList) : nullptr,
                    state.controls.dupGroupsList};
    for (HWND list : lists)
        if (list && GetUpdateRect(list, nullptr, FALSE)) return true;
    return false;
}

// Hands the build to a worker; false when none could start.
bool startViewBuild(HWND main, AppState& state, ViewJob job) {
    ViewBuildState& builds = state.viewBuild;
    auto request = std::make_unique<ViewRequest>();
    request->window = main;
    request->generation = builds.generation;
    request->job = std::move(job);
    request->newestGeneration = builds.newest;
    if (!viewWorkerStarter()(std::move(request))) return false;
    builds.pending = true;  // the list keeps its rows until the view arrives
    return true;
}

}  // namespace

void refreshView(HWND main, AppState& state, std::optional<BuiltView> knownView) {
    showCurrentSortArrow(state);
    ViewBuildState& builds = state.viewBuild;
    advanceViewGeneration(builds);
    if (knownView && builds.keys && viewKeysDescribe(*builds.keys, state.catalog.entries)) {
        showView(main, state, std::move(*knownView));
        return;
    }
    if (state.catalog.entries.size() > viewWorkerThreshold()) {
        // The lists' paints go first (a timer's message comes after every paint): the
        // worker then has the cores to itself, and the paints are not slowed by it.
        if (listPaintsPending(state)) {
            builds.waiting = viewJobOf(state);
            builds.pending = true;
            SetTimer(main, TIMER_VIEW_WORKER, USER_TIMER_MINIMUM, nullptr);
            return;
        }
        if (startViewBuild(main, state, viewJobOf(state))) return;
        // No worker: the view is built here after all.
    }
    showView(main, state, runViewJob(viewJobOf(state)));
}

void onViewWorkerTimer(HWND main, AppState& state) {
    KillTimer(main, TIMER_VIEW_WORKER);
    ViewBuildState& builds = state.viewBuild;
    if (!builds.waiting) return;  // shown meanwhile, or replaced by a view known at once
    ViewJob job = std::move(*builds.waiting);
    builds.waiting.reset();
    if (startViewBuild(main, state, std::move(job))) return;
    builds.pending = false;
    showView(main, state, runViewJob(viewJobOf(state)));
}

void showInterimRows(HWND main, AppState& state, ViewIndex rows) {
    ListState& ls = state.list;
    state.viewIndex = std::move(rows);
    ls.shownCount = static_cast<std::int32_t>(state.viewIndex.size());
    showRowCount(main, state, state.viewIndex.size());
}

void onViewReady(HWND main, AppState* state, LPARAM payload) {
    std::unique_ptr<ViewResult> result = takePostedResult<ViewResult>(payload);
    if (!state || !result || result->generation != state->viewBuild.generation) return;  // stale
    state->viewBuild.pending = false;
    showView(main, *state, std::move(result->view));
}

void showView(HWND main, AppState& state, BuiltView view) {
    ListState& ls = state.list;
    // The row count is set once, below, with the new rows: the rebuild runs without
    // handing control back, so the list never asks for a row in between, and a request
    // beyond the new rows is ignored anyway. Emptying the list first made it drop and
    // re-add its scroll bar on every rebuild, tens of milliseconds each under Wine.
    clearPreview(state.controls.previewPanel);
    followComparedGroup(state);  // its marks as the list shows them, or closed when its group went
    state.thumbs.thumbsDone = 0;
    ++state.thumbs.thumbGeneration;
    clearThumbQueue(state.thumbs);
    state.thumbs.restOfViewCancelled = false;

    state.viewIndex = std::move(view.rows);
    fallBackToDetailsWhenTooBig(state);

    std::int32_t missing = 0;
    if (iconView(state)) {
        for (std::uint64_t position : state.viewIndex) {
            const MediaEntry& entry = state.catalog.entries[position];
            if (kindHasThumbnail(entry.kind) && thumbnailMissing(state.thumbs, entry.path))
                ++missing;
        }
    }
    const std::size_t rows = state.viewIndex.size();
    state.thumbs.thumbsRequested = iconView(state) ? missing : 0;
    ls.shownCount = static_cast<std::int32_t>(rows);
    ls.shownBytes = view.shownBytes;
    ls.renderStartTick = GetTickCount64();

    showRowCount(main, state, rows);

    ++ls.renderGeneration;
    ls.renderedCount = 0;
    ls.rendering = iconView(state) && state.thumbs.thumbsRequested > 0;
    ls.nextSequentialRow = 0;
    // One flag per row while thumbnails are rendered; none otherwise (a million fresh
    // bytes took 3 ms of a scan's arrival).
    if (ls.rendering) ls.renderedFlags.assign(rows, 0);
    else std::vector<std::uint8_t>().swap(ls.renderedFlags);

    updateStatusText(state);
    updateThumbnailIndicators(state);
    if (ls.rendering) {
        PostMessageW(main, WM_APP_RENDER_STEP, static_cast<WPARAM>(ls.renderGeneration), 0);
    } else {
        ls.renderDurationMs = GetTickCount64() - ls.renderStartTick;
        // Nothing to produce, but rows in sight may have cached thumbnails without a slot
        // (after a rescan): they get them now, as at the end of a pass.
        requestVisibleThumbnails(main, state);
    }
    readDetailsOfView(main, state);
}

void showRowCount(HWND main, AppState& state, std::size_t rows) {
    HWND list = state.controls.fileList;
    const LRESULT before = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    showListRows(list, rows);
    // The scroll bars follow the row count alone: a new order of the same rows (a sort)
    // leaves them as they are drawn.
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != before) PostMessageW(main, WM_APP_LIST_FRAME, 0, 0);
}

void requestNewView(HWND main, AppState& state) {
    // The header shows the sort asked for at once, also while the scan it waits for runs.
    if (state.catalog.scanInProgress) showCurrentSortArrow(state);
    else refreshView(main, state);
}

void onViewModeChanged(HWND main, AppState& state) {
    const LRESULT selected = SendMessageW(state.controls.viewModeCombo, CB_GETCURSEL, 0, 0);
    const ViewMode mode = selected == 1 ? ViewMode::Icons : ViewMode::Details;
    // The switch itself may make the list report a scroll or the rows it caches (when the
    // Details view had a horizontal scroll bar, say): thumbnails are asked for by the new
    // view, not for the old one's rows in the middle of the switch.
    setListViewMode(state.controls.fileList, mode == ViewMode::Icons, state.dpi);
    state.list.viewMode = mode;
    updateCancelThumbsButton(state);
    if (!state.catalog.scanInProgress) refreshView(main, state);
}
