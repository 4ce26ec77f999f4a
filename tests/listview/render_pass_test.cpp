/*
 * Checks how a long list is rendered in steps: which rows count as in sight, which rows one step
 * takes, how the step size follows the time spent, and in what order the rows out of sight come.
 * Expected values are written out, mostly in tables of cases. In the step tests one ListState
 * passes through collectRenderBatch, which picks rows, and renderBatch, which hands them to a
 * callback, so a batch must be collected from the state that the previous render left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "listview/render_pass.h"

namespace {

TEST(RenderChunk, FollowsTheTimeEachStepTook) {
    struct Case {
        std::uint64_t chunk, dt, expected;
    };
    // Times from 10 to 24 leave the chunk alone. A slower step keeps three quarters of it, rounded
    // down, and a faster one adds 24, both held within 40..420: 180 at 25 gives 135, 410 at 9
    // would reach 434 and stops at 420, and 41 at 30 would fall to 30 and stops at 40.
    const Case cases[] = {
        {180, 25, 135}, {410, 9, 420}, {180, 10, 180}, {180, 24, 180}, {40, 100, 40}, {420, 0, 420}, {41, 30, 40},
    };
    for (const Case& c : cases) EXPECT_EQ(adaptRenderChunk(c.chunk, 40, 420, c.dt), c.expected) << c.chunk << " " << c.dt;

    // Both loops end only on reaching the limit exactly, so they rely on the clamping: 42 would
    // drop to 31 and becomes 40.
    std::vector<std::uint64_t> slow{180}, fast{180};
    while (slow.back() != 40) slow.push_back(adaptRenderChunk(slow.back(), 40, 420, 30));
    while (fast.back() != 420) fast.push_back(adaptRenderChunk(fast.back(), 40, 420, 5));
    EXPECT_EQ(slow, (std::vector<std::uint64_t>{180, 135, 101, 75, 56, 42, 40}));
    EXPECT_EQ(fast, (std::vector<std::uint64_t>{180, 204, 228, 252, 276, 300, 324, 348, 372, 396, 420}));
}

TEST(VisibleWindow, CountPerPageOfZeroMeans38RowsFromTheTop) {
    const VisibleWindow w = visibleWindowOf(100, 0);
    EXPECT_EQ(w.start, 100u);
    EXPECT_EQ(w.end, 138u);
    EXPECT_TRUE(w.contains(100));
    EXPECT_TRUE(w.contains(137));
    EXPECT_FALSE(w.contains(99));
    EXPECT_FALSE(w.contains(138));
    // The window runs 8 rows past the page, so a page of 12 from row 0 ends at 20, exclusive. The
    // page of 0 above acts as 30: 100 + 30 + 8 = 138.
    const VisibleWindow page = visibleWindowOf(0, 12);
    EXPECT_EQ(page.end, 20u);
}

TEST(VisibleWindow, IconViewRowsInSightFollowTheGrid) {
    struct Case {
        IconGridView view;
        TopAndPage expected;
    };
    // A grid row that is partly cut still counts in full. At 250 the top row is 250 / 104 = 2, so
    // top is 2 * 8 = 16; the lower edge at 650 falls in row 6, and rows 2..6 make 5 * 8 = 40.
    const Case cases[] = {
        {{0, 800, 400, 100, 104}, {0, 32}},         // 8 to a row, rows 0..3 (the fourth cut)
        {{208, 800, 400, 100, 104}, {16, 32}},      // scrolled down two rows exactly
        {{250, 800, 400, 100, 104}, {16, 40}},      // part-way into a row: five rows show
        {{0, 50, 400, 100, 104}, {0, 4}},           // narrower than a cell: one to a row
        {{0, 800, 0, 100, 104}, {0, 0}},            // nothing shows: unknown
    };
    for (const Case& c : cases) {
        const TopAndPage got = iconGridTopAndPage(c.view);
        EXPECT_EQ(got.top, c.expected.top) << c.view.originY;
        EXPECT_EQ(got.perPage, c.expected.perPage) << c.view.originY << " " << c.view.clientWidth;
    }
}

ListState listOf(std::size_t rows, std::uint64_t chunk) {
    ListState list;
    list.renderedFlags.assign(rows, 0);
    list.renderChunk = chunk;
    return list;
}

TEST(RenderStep, RowsInSightComeFirstThenTheRestInOrderAndNoRowTwice) {
    ListState list = listOf(100, 10);
    const VisibleWindow window = visibleWindowOf(50, 2);  // rows 50..59 in sight
    std::vector<std::uint64_t> rendered;
    std::vector<bool> inSight;
    auto render = [&](std::uint64_t row, bool sight) {
        rendered.push_back(row);
        inSight.push_back(sight);
    };

    // The ten rows in sight use up the whole chunk of 10, so the sequential part gets nothing and
    // nextSequentialRow stays at 0.
    std::vector<std::uint64_t> batch = collectRenderBatch(list, window);
    EXPECT_EQ(batch, (std::vector<std::uint64_t>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59}));
    renderBatch(list, batch, window, render);
    EXPECT_EQ(list.renderedCount, 10u);
    EXPECT_EQ(list.nextSequentialRow, 0u);

    // The window is done: the sequential part takes over from row 0.
    list.renderChunk = 12;
    batch = collectRenderBatch(list, window);
    EXPECT_EQ(batch.front(), 0u);
    EXPECT_EQ(batch.back(), 11u);
    renderBatch(list, batch, window, render);

    // Walking on through the rows rendered earlier skips them.
    rendered.clear();
    // The limit of 20 steps makes a walk that stalls fail the checks below instead of looping
    // forever.
    for (int step = 0; step < 20 && list.renderedCount < 100; ++step)
        renderBatch(list, collectRenderBatch(list, window), window, render);
    EXPECT_EQ(list.renderedCount, 100u);
    // 100 rows less the 10 in the window and the 12 of the first sequential batch.
    EXPECT_EQ(rendered.size(), 78u);
    for (std::uint64_t row : rendered) EXPECT_TRUE(row < 50 || row >= 60) << row;
    EXPECT_EQ(list.nextSequentialRow, 100u);
    EXPECT_TRUE(collectRenderBatch(list, window).empty());
}

TEST(RenderStep, ARowTakenByBothPartsIsRenderedOnceAndOnlyRowsInSightAskForThumbnails) {
    ListState list = listOf(20, 40);
    const VisibleWindow window = visibleWindowOf(2, 1);  // rows 2..10
    // Collecting does not remove duplicates: rows 2..10 appear twice, and 9 + 20 = 29 fits the
    // chunk of 40. It is renderBatch that passes over the second appearance.
    const std::vector<std::uint64_t> batch = collectRenderBatch(list, window);
    EXPECT_EQ(batch.size(), 29u);  // 9 in sight + all 20 in order
    std::vector<std::uint64_t> sightRows, rendered;
    renderBatch(list, batch, window, [&](std::uint64_t row, bool sight) {
        rendered.push_back(row);
        if (sight) sightRows.push_back(row);
    });
    EXPECT_EQ(rendered.size(), 20u);
    EXPECT_EQ(list.renderedCount, 20u);
    EXPECT_EQ(sightRows, (std::vector<std::uint64_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
}


TEST(RestOfView, RowsOutOfSightComeNearestFirstBelowBeforeAbove) {
    struct Case {
        std::uint64_t start, end, rows;
        std::vector<std::uint64_t> order;
    };
    // Rows alternate between the two sides, starting below; once one side runs out, the other goes
    // on alone.
    const Case cases[] = {
        {3, 5, 8, {5, 2, 6, 1, 7, 0}},  // in the middle
        {0, 3, 6, {3, 4, 5}},           // at the top
        {4, 6, 6, {3, 2, 1, 0}},        // at the bottom
        {0, 38, 10, {}},                // the whole view in sight
        {12, 50, 10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},  // a window past a view that shrank
    };
    for (const Case& c : cases) {
        // Filled in by hand because visibleWindowOf adds 8 rows to the page, too many for a window
        // as short as 3..5.
        VisibleWindow w;
        w.top = static_cast<std::int64_t>(c.start);
        w.start = c.start;
        w.end = c.end;
        EXPECT_EQ(rowsNearestFirst(w, c.rows), c.order) << c.start << ".." << c.end << " of " << c.rows;
    }
}

}  // namespace
