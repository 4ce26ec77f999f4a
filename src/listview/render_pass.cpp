/*
 * Chooses and marks rows for a render pass that runs in steps. visibleWindowOf turns a top index
 * and page size, which iconGridTopAndPage can work out from a grid, into the rows in sight.
 * collectRenderBatch takes unrendered rows from that window and then in order, and renderBatch
 * draws and flags them. Both share the ListState, and a collected batch must be rendered, because
 * nextSequentialRow has already moved past its rows.
 */
#include "listview/render_pass.h"

#include <algorithm>

VisibleWindow visibleWindowOf(std::int64_t top, std::int64_t countPerPage) {
    const std::int64_t perPage = countPerPage > 0 ? countPerPage : kFallbackCountPerPage;
    VisibleWindow w;
    w.top = top;
    // A negative top is clamped here but kept raw in w.top. Top 100 with no page count gives [100,
    // 138).
    w.start = static_cast<std::uint64_t>(std::max<std::int64_t>(top, 0));
    w.end = static_cast<std::uint64_t>(std::max<std::int64_t>(top + perPage + kVisibleMarginRows, 0));
    return w;
}

TopAndPage iconGridTopAndPage(const IconGridView& v) {
    if (v.spacingX <= 0 || v.spacingY <= 0 || v.clientHeight <= 0) return {};
    const std::int64_t perRow = std::max<std::int64_t>(1, v.clientWidth / v.spacingX);
    const std::int64_t origin = std::max<std::int64_t>(0, v.originY);
    const std::int64_t firstRow = origin / v.spacingY;
    // Rounded up so that a row cut off at the bottom counts: with cells 100 high, origin 250 and
    // height 300, grid rows 2 to 5 are in sight.
    const std::int64_t endRow = (origin + v.clientHeight + v.spacingY - 1) / v.spacingY;
    return {firstRow * perRow, (endRow - firstRow) * perRow};
}

std::vector<std::uint64_t> collectRenderBatch(ListState& list, const VisibleWindow& window) {
    const std::vector<std::uint8_t>& flags = list.renderedFlags;
    const std::uint64_t rows = flags.size();
    std::vector<std::uint64_t> batch;
    batch.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(list.renderChunk, rows + 1)));
    for (std::uint64_t j = window.start; j < window.end && batch.size() < list.renderChunk; ++j)
        if (j < rows && flags[static_cast<std::size_t>(j)] == 0) batch.push_back(j);
    while (batch.size() < list.renderChunk && list.nextSequentialRow < rows) {
        const std::uint64_t p = list.nextSequentialRow++;
        if (flags[static_cast<std::size_t>(p)] == 0) batch.push_back(p);
    }
    return batch;
}

void renderBatch(ListState& list, const std::vector<std::uint64_t>& batch, const VisibleWindow& window,
                 const std::function<void(std::uint64_t row, bool inSight)>& renderRow) {
    std::vector<std::uint8_t>& flags = list.renderedFlags;
    for (std::uint64_t row : batch) {
        // Collecting sets no flags, so one row can come from both of its loops; the flag set below
        // makes the second turn a no-op.
        if (row >= flags.size() || flags[static_cast<std::size_t>(row)] != 0) continue;
        renderRow(row, window.contains(row));
        flags[static_cast<std::size_t>(row)] = 1;
        ++list.renderedCount;
    }
    while (list.nextSequentialRow < flags.size() && flags[static_cast<std::size_t>(list.nextSequentialRow)] != 0)
        ++list.nextSequentialRow;
}

std::uint64_t adaptRenderChunk(std::uint64_t chunk, std::uint64_t minimum, std::uint64_t maximum, std::uint64_t dtMs) {
    // Within the limits, a chunk of 100 becomes 75 after 30 ms and 124 after 5 ms; 10 to 24 ms
    // leaves it alone.
    if (dtMs > kSlowStepMs && chunk > minimum) return std::max(minimum, chunk * 3 / 4);
    if (dtMs < kFastStepMs && chunk < maximum) return std::min(chunk + kChunkGrowth, maximum);
    return chunk;
}

std::vector<std::uint64_t> rowsNearestFirst(const VisibleWindow& window, std::uint64_t rowCount) {
    // start is capped first because std::clamp needs a lower bound no higher than the upper one.
    // Window [3, 5) of 8 rows yields 5, 2, 6, 1, 7, 0.
    const std::uint64_t start = std::min(window.start, rowCount);
    const std::uint64_t end = std::clamp(window.end, start, rowCount);
    std::vector<std::uint64_t> rows;
    rows.reserve(static_cast<std::size_t>(rowCount - (end - start)));
    for (std::uint64_t d = 0; end + d < rowCount || d < start; ++d) {
        if (end + d < rowCount) rows.push_back(end + d);
        if (d < start) rows.push_back(start - 1 - d);
    }
    return rows;
}
