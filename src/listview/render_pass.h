#pragma once
// The chunked render pass of the Icons view, without the window: which rows a step
// takes (rows in sight first, then the next rows in order), how it marks them, and how
// the chunk size follows the time a step took.
#include <cstdint>
#include <functional>
#include <vector>

#include "listview/list_state.h"

// Rows past the count per page that still count as in sight, and the count per page
// used when the control reports none.
constexpr std::int64_t kVisibleMarginRows = 8;
constexpr std::int64_t kFallbackCountPerPage = 30;
// A step slower than this shrinks the chunk by a quarter; one faster than kFastStepMs
// grows it by kChunkGrowth rows.
constexpr std::uint64_t kSlowStepMs = 24;
constexpr std::uint64_t kFastStepMs = 10;
constexpr std::uint64_t kChunkGrowth = 24;

// Rows [start, end) in sight; top is the list's raw top index.
struct VisibleWindow {
    std::int64_t top = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool contains(std::uint64_t row) const {
        return static_cast<std::int64_t>(row) >= top && row < end;
    }
};

// From the list's top index and count per page: [max(top, 0), top + P + 8).
VisibleWindow visibleWindowOf(std::int64_t top, std::int64_t countPerPage);

// In icon view the list control reports a top index of 0 and its whole item count as
// one page; the items in sight follow from its grid instead: cells of spacingX x
// spacingY filled left to right, as many to a row as the client width holds, scrolled
// down by originY pixels.
struct IconGridView {
    std::int64_t originY = 0;
    std::int64_t clientWidth = 0;
    std::int64_t clientHeight = 0;
    std::int64_t spacingX = 0;
    std::int64_t spacingY = 0;
};
struct TopAndPage {
    std::int64_t top = 0;
    std::int64_t perPage = 0;  // 0: unknown
};
TopAndPage iconGridTopAndPage(const IconGridView& view);

// One step's batch: unrendered rows of the window, then rows from nextSequentialRow on,
// at most renderChunk rows (a row may appear twice; rendering skips the second).
// Advances nextSequentialRow over the rows it took.
std::vector<std::uint64_t> collectRenderBatch(ListState& list, const VisibleWindow& window);

// Renders the batch in order: each row not yet rendered is handed to renderRow (with
// whether it is in sight) and marked; then nextSequentialRow skips rendered rows.
void renderBatch(ListState& list, const std::vector<std::uint64_t>& batch, const VisibleWindow& window,
                 const std::function<void(std::uint64_t row, bool inSight)>& renderRow);

// The chunk after a step that took dtMs: x 3/4 (not below the minimum) when slow,
// + 24 (not above the maximum) when fast, unchanged otherwise.
std::uint64_t adaptRenderChunk(std::uint64_t chunk, std::uint64_t minimum, std::uint64_t maximum, std::uint64_t dtMs);

// The rows of a view of rowCount rows outside the window, nearest to it first: at each
// distance the row below the window, then the one above it.
std::vector<std::uint64_t> rowsNearestFirst(const VisibleWindow& window, std::uint64_t rowCount);
