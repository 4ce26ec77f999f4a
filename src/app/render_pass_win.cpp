// The Icons view's render pass and the thumbnail requests for the rows in sight.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/details_reading_win.h"
#include "app/refresh_view_win.h"
#include "app/status_display_win.h"
#include "common/app_messages.h"
#include "listview/list_view_win.h"
#include "listview/render_pass.h"
#include "thumbs/thumb_pipeline_win.h"

namespace {

// The entry a row shows when it is of a kind with thumbnails, or null.
const MediaEntry* thumbnailEntry(const AppState& state, std::uint64_t row, std::uint64_t& entryIndex) {
    if (row >= state.viewIndex.size()) return nullptr;
    entryIndex = state.viewIndex[static_cast<std::size_t>(row)];
    if (entryIndex >= state.catalog.entries.size()) return nullptr;
    const MediaEntry& entry = state.catalog.entries[static_cast<std::size_t>(entryIndex)];
    return kindHasThumbnail(entry.kind) ? &entry : nullptr;
}

// Rows in sight that were just given a slot, drawn again with it.
struct RowsToRedraw {
    std::int64_t first = -1;
    std::int64_t last = -1;
    void add(std::uint64_t row) {
        const auto r = static_cast<std::int64_t>(row);
        first = first < 0 ? r : std::min(first, r);
        last = std::max(last, r);
    }
    void redraw(HWND list) const {
        if (first >= 0) ListView_RedrawItems(list, static_cast<int>(first), static_cast<int>(last));
    }
};

// Gives a row its slot from the cache; a row in sight without one asks the worker.
void renderRow(AppState& state, std::uint64_t row, bool inSight, RowsToRedraw& redraw) {
    std::uint64_t entryIndex = 0;
    const MediaEntry* entry = thumbnailEntry(state, row, entryIndex);
    if (!entry) return;
    const bool hadSlot = state.thumbs.cache.slotByPath.count(entry->path) != 0;
    if (ensureImageSlot(state.thumbs, entry->path)) {
        if (!hadSlot && inSight) redraw.add(row);
    } else if (inSight) {
        requestThumbnail(state.thumbs, entryIndex, *entry);
    }
}

// After the rows in sight, the rest of the view is asked for, nearest to them first and
// queued behind them (and behind any row that comes into sight later), so the workers go
// on while the user looks and a scroll finds its thumbnails made. Only as many as the
// cache holds beside what it has: asking for more would evict the ones in sight.
void requestRestOfView(AppState& state) {
    if (!iconView(state) || !state.thumbs.workerRunning || state.thumbs.restOfViewCancelled) return;
    const VisibleWindow window = listVisibleWindow(state.controls.fileList, true);
    const ThumbCache& cache = state.thumbs.cache;
    const std::uint64_t cost = thumbnailCostOf(32, THUMB_SIZE, THUMB_SIZE);
    std::uint64_t bytes = cache.cacheBytes;
    for (std::uint64_t row : rowsNearestFirst(window, state.viewIndex.size())) {
        std::uint64_t entryIndex = 0;
        const MediaEntry* entry = thumbnailEntry(state, row, entryIndex);
        if (!entry || !thumbnailMissing(state.thumbs, entry->path)) continue;
        if (bytes + cost > cache.cacheBudget) break;
        if (requestThumbnailAhead(state.thumbs, entryIndex, *entry)) bytes += cost;
    }
}

void finishRenderPass(HWND main, AppState& state) {
    state.list.rendering = false;
    state.list.renderDurationMs = GetTickCount64() - state.list.renderStartTick;
    requestVisibleThumbnails(main, state);
    requestRestOfView(state);
    updateStatusText(state);
    updateThumbnailIndicators(state);
}

}  // namespace

void renderStep(HWND main, AppState& state, WPARAM generation) {
    ListState& ls = state.list;
    if (static_cast<std::uint64_t>(generation) != ls.renderGeneration) return;
    const ULONGLONG t0 = GetTickCount64();
    const VisibleWindow window = listVisibleWindow(state.controls.fileList, iconView(state));
    const std::vector<std::uint64_t> batch = collectRenderBatch(ls, window);
    RowsToRedraw redraw;
    const bool icons = iconView(state);
    renderBatch(ls, batch, window, [&](std::uint64_t row, bool inSight) {
        if (icons) renderRow(state, row, inSight, redraw);
    });
    redraw.redraw(state.controls.fileList);
    ls.renderChunk = adaptRenderChunk(ls.renderChunk, ls.renderChunkMin, ls.renderChunkMax, GetTickCount64() - t0);
    if (ls.renderedCount < ls.renderedFlags.size()) {
        updateStatusText(state);
        updateThumbnailIndicators(state);
        PostMessageW(main, WM_APP_RENDER_STEP, generation, 0);
    } else {
        finishRenderPass(main, state);
    }
}

void requestVisibleThumbnails(HWND, AppState& state) {
    if (!iconView(state)) return;
    const VisibleWindow window = listVisibleWindow(state.controls.fileList, true);
    const std::uint64_t end = std::min<std::uint64_t>(window.end, state.viewIndex.size());
    RowsToRedraw redraw;
    for (std::uint64_t row = window.start; row < end; ++row) renderRow(state, row, true, redraw);
    redraw.redraw(state.controls.fileList);
    updateCancelThumbsButton(state);
}

void onListScrolled(HWND main, AppState& state) {
    readDetailsOfView(main, state);  // from the rows now in sight
    if (state.list.rendering)
        PostMessageW(main, WM_APP_RENDER_STEP, static_cast<WPARAM>(state.list.renderGeneration), 0);
    else if (iconView(state))
        requestVisibleThumbnails(main, state);
}
