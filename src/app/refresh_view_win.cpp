#include "app/refresh_view_win.h"

#include <commctrl.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/status_display_win.h"
#include "common/app_messages.h"
#include "listview/list_view_win.h"
#include "thumbs/preview_panel_win.h"
#include "thumbs/thumb_pipeline_win.h"
#include "view/date_filter.h"

namespace {

bool iconView(const AppState& state) { return state.list.viewMode == ViewMode::Icons; }

void updateIndicators(AppState& state) {
    updateProgressBar(state);
    updateCancelButton(state.controls.cancelThumbsButton, state.thumbs, iconView(state));
    updateBusyLabel(state);
}

// Keeps only the rows whose entries the duplicate filter lets through, in view order.
void narrowToDuplicateFilter(const DuplicateState& dup, ViewIndex& rows) {
    if (!dup.dupFilterActive || dup.dupFilterEntries.empty()) return;
    auto outside = [&](std::uint64_t position) { return dup.dupFilterEntries.count(position) == 0; };
    rows.erase(std::remove_if(rows.begin(), rows.end(), outside), rows.end());
}

// The rows of the view, narrowed to the duplicate filter while it is on (every
// duplicate, or the selected group's files), in view order. Narrowed, only the
// filter's entries are looked at, so selecting a group among many thousands of
// files costs what the group costs; the duplicates-only filter and the result limit
// need every entry, and then the full view is built and narrowed afterwards.
ViewIndex buildRows(AppState& state) {
    const DuplicateState& dup = state.dup;
    const ViewQuery query = makeViewQuery(state.view);
    if (dup.dupFilterActive && !dup.dupFilterEntries.empty() && canBuildAmong(query))
        return buildViewIndexAmong(state.catalog.entries, query, state.viewKeys, dup.dupFilterEntries.positions(),
                                   currentTicks1970());
    ViewIndex rows = buildViewIndex(state.catalog.entries, query, state.viewKeys);
    narrowToDuplicateFilter(dup, rows);
    return rows;
}

void fallBackToDetailsWhenTooBig(AppState& state) {
    if (!iconView(state) || state.viewIndex.size() <= ICON_VIEW_MAX_ROWS) return;
    state.list.viewMode = ViewMode::Details;
    SendMessageW(state.controls.viewModeCombo, CB_SETCURSEL, 0, 0);
    setListViewMode(state.controls.fileList, false, state.dpi);
}

}  // namespace

void refreshView(HWND main, AppState& state, std::optional<ViewIndex> knownRows) {
    ListState& ls = state.list;
    // The row count is set once, below, with the new rows: the rebuild runs without
    // handing control back, so the list never asks for a row in between, and a request
    // beyond the new rows is ignored anyway. Emptying the list first made it drop and
    // re-add its scroll bar on every rebuild, tens of milliseconds each under Wine.
    clearPreview(state.controls.previewPanel);
    ls.rowByEntry.clear();
    state.thumbs.thumbsDone = 0;
    ++state.thumbs.thumbGeneration;
    clearThumbQueue(state.thumbs);

    if (knownRows) {
        state.viewIndex = std::move(*knownRows);
        narrowToDuplicateFilter(state.dup, state.viewIndex);
    } else {
        state.viewIndex = buildRows(state);
    }
    fallBackToDetailsWhenTooBig(state);

    std::uint64_t bytes = 0;
    std::int32_t missing = 0;
    for (std::uint64_t position : state.viewIndex) {
        const MediaEntry& entry = state.catalog.entries[position];
        bytes += entry.size;
        if (iconView(state) && (entry.kind == MediaKind::Image || entry.kind == MediaKind::Video) &&
            thumbnailMissing(state.thumbs, entry.path))
            ++missing;
    }
    const std::size_t rows = state.viewIndex.size();
    state.thumbs.thumbsRequested = iconView(state) ? missing : 0;
    ls.shownCount = static_cast<std::int32_t>(rows);
    ls.shownBytes = bytes;
    ls.renderStartTick = GetTickCount64();
    ls.rowByEntry.assign(state.catalog.entries.size(), -1);
    for (std::size_t row = 0; row < rows; ++row)
        ls.rowByEntry[static_cast<std::size_t>(state.viewIndex[row])] = static_cast<std::int32_t>(row);

    showRowCount(main, state, rows);

    ++ls.renderGeneration;
    ls.renderedCount = 0;
    ls.rendering = iconView(state) && state.thumbs.thumbsRequested > 0;
    ls.nextSequentialRow = 0;
    ls.renderedFlags.assign(rows, 0);

    updateStatusText(state);
    updateIndicators(state);
    if (ls.rendering) {
        PostMessageW(main, WM_APP_RENDER_STEP, static_cast<WPARAM>(ls.renderGeneration), 0);
    } else {
        ls.renderDurationMs = GetTickCount64() - ls.renderStartTick;
        // Nothing to produce, but rows in sight may have cached thumbnails without a slot
        // (after a rescan): they get them now, as at the end of a pass.
        requestVisibleThumbnails(main, state);
    }
}

void showRowCount(HWND main, AppState& state, std::size_t rows) {
    showListRows(state.controls.fileList, rows);
    PostMessageW(main, WM_APP_LIST_FRAME, 0, 0);
}

void requestNewView(HWND main, AppState& state) {
    if (!state.catalog.scanInProgress) refreshView(main, state);
}

void onViewModeChanged(HWND main, AppState& state) {
    const LRESULT selected = SendMessageW(state.controls.viewModeCombo, CB_GETCURSEL, 0, 0);
    state.list.viewMode = selected == 1 ? ViewMode::Icons : ViewMode::Details;
    setListViewMode(state.controls.fileList, iconView(state), state.dpi);
    updateCancelButton(state.controls.cancelThumbsButton, state.thumbs, iconView(state));
    if (!state.catalog.scanInProgress) refreshView(main, state);
}
