/*
 * Checks view jobs, which build a view from shared keys, a query and a moment, without access to
 * the entries. The rows of a job are compared with those buildViewIndex gives for the same
 * entries, and its byte total with a sum made by hand. Further cases cover narrowing to chosen
 * entries, stopping early, finding the row of a position, and deciding whether a finished view can
 * serve a new query.
 */
#include "view/view_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "view/presets.h"
#include "view/view_keys.h"
#include "view_test_support.h"

namespace {

const std::int64_t kNow = utcTicks(2024, 7, 1, 12);

// Since 37 and 300 share no factor, each number from 0 to 299 is used once, in an order unlike
// that of the entries. Every seventh size is above 5 GiB, or exactly that for entry 0, while the
// others repeat within 1000 to 1039 and so give duplicates. Each entry is a day older than the one
// before.
std::vector<MediaEntry> sampleEntries() {
    std::vector<MediaEntry> entries;
    const MediaKind kinds[] = {MediaKind::Image, MediaKind::Video, MediaKind::Audio};
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t size = i % 7 == 0 ? (5ull << 30) + i : 1000u + static_cast<std::uint64_t>(i % 40);
        entries.push_back(makeEntry(L"File" + std::to_wstring((i * 37) % 300) + (i % 2 ? L".jpg" : L".MP4"), size,
                                    kinds[i % 3], kNow - static_cast<std::int64_t>(i) * 864000000000LL));
    }
    return entries;
}

std::shared_ptr<const ViewKeyCache> keysOf(const std::vector<MediaEntry>& entries) {
    auto keys = std::make_shared<ViewKeyCache>();
    ensureViewKeys(*keys, entries);
    return keys;
}

// Built from the keys alone, a view has the rows buildViewIndex gives, and what the list
// needs besides: the bytes of the rows, sizes beyond 32 bits included.
TEST(ViewJob, BuildsFromTheKeysAloneWhatTheEntriesGive) {
    const std::vector<MediaEntry> entries = sampleEntries();
    ViewJob job;
    job.keys = keysOf(entries);
    job.now = kNow;
    std::vector<ViewQuery> queries(6);
    queries[1].typeFilter = TypeFilter::Videos;
    queries[1].sortColumn = SortColumn::Size;
    queries[2].searchText = L"file1";
    queries[2].sortAscending = false;
    queries[3].minSize = 1020;
    // Exactly the size of entry 0; the next large one, entry 7, is 7 bytes over.
    queries[3].maxSize = 5ull << 30;
    queries[3].sortColumn = SortColumn::Extension;
    queries[4].duplicatesOnly = true;
    queries[4].dateFilter = DateFilter::Last30Days;
    queries[5].minSize = 10;
    queries[5].maxSize = 5;  // nothing fits
    for (const ViewQuery& query : queries) {
        job.query = query;
        // The expected rows come from a separate cache, so they do not depend on the keys the job
        // uses.
        ViewKeyCache fresh;
        const ViewIndex expected = buildViewIndex(entries, query, fresh, kNow);
        const BuiltView view = runViewJob(job);
        EXPECT_EQ(view.rows, expected);
        std::uint64_t bytes = 0;
        for (std::size_t row = 0; row < view.rows.size(); ++row) bytes += entries[view.rows[row]].size;
        EXPECT_EQ(view.shownBytes, bytes);
    }
}

// The selected duplicate group narrows the rows after the sort and the limit, keeping
// their order; a build asked to stop gives nothing.
TEST(ViewJob, NarrowsToTheGroupAfterTheLimitAndGivesUpWhenAsked) {
    std::vector<MediaEntry> entries;
    // Sizes rise with the position, from 1000 to 1249, so the 200 largest are positions 50 to 249.
    for (int i = 0; i < 250; ++i) entries.push_back(makeEntry(L"f" + std::to_wstring(i) + L".jpg", 1000u + i));
    ViewSettings settings;
    applyQuickPreset(settings, QuickPreset::Top200Largest, kNow);
    ViewJob job;
    job.keys = keysOf(entries);
    job.query = makeViewQuery(settings);
    job.now = kNow;
    job.onlyEntries = std::make_shared<const std::vector<std::uint64_t>>(
        std::vector<std::uint64_t>{3, 249, 120, 60});  // 3 is below the 200 largest
    const BuiltView view = runViewJob(job);
    // Narrowing before the limit would leave four entries, all within 200, and position 3 would
    // wrongly appear as the last row.
    EXPECT_EQ(view.rows, (ViewIndex{249, 120, 60}));
    EXPECT_EQ(rowOfPosition(view.rows, 3), -1);
    EXPECT_EQ(rowOfPosition(view.rows, 60), 2);
    // The end of the range is exclusive: 0 to 2 covers rows 0 and 1, while position 60 is in row
    // 2. An end beyond the last row, such as 99, is accepted.
    EXPECT_EQ(rowOfPosition(view.rows, 60, 0, 2), -1);  // outside the rows asked about
    EXPECT_EQ(rowOfPosition(view.rows, 249, 0, 99), 0);
    EXPECT_EQ(view.shownBytes, 1249u + 1120u + 1060u);

    int asked = 0;
    // Asks to stop at the first call. The counter shows that the job really asked, so the empty
    // result is not a coincidence.
    const BuiltView stopped = runViewJob(job, [&] { return ++asked > 0; });
    EXPECT_TRUE(stopped.rows.empty());
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(runViewJob(ViewJob{}).rows.empty());  // no keys: an empty view
}

TEST(ViewJob, AViewIsReusedOnlyForTheSameQueryWithoutADateFilter) {
    const ViewQuery base;
    struct Case {
        const char* change;
        void (*apply)(ViewQuery&);
        bool same;
    };
    // Each case changes a single field of the default query, so a field left out of the comparison
    // shows up by its label.
    const Case cases[] = {
        {"nothing", [](ViewQuery&) {}, true},
        {"search", [](ViewQuery& q) { q.searchText = L"x"; }, false},
        {"type", [](ViewQuery& q) { q.typeFilter = TypeFilter::Audio; }, false},
        {"sort", [](ViewQuery& q) { q.sortColumn = SortColumn::Size; }, false},
        {"direction", [](ViewQuery& q) { q.sortAscending = false; }, false},
        {"limit", [](ViewQuery& q) { q.resultLimit = 200; }, false},
        {"minimum", [](ViewQuery& q) { q.minSize = 1; }, false},
        {"maximum", [](ViewQuery& q) { q.maxSize = 1; }, false},
        {"duplicates", [](ViewQuery& q) { q.duplicatesOnly = true; }, false},
        {"date", [](ViewQuery& q) { q.dateFilter = DateFilter::Today; }, false},
    };
    for (const Case& c : cases) {
        ViewQuery changed = base;
        c.apply(changed);
        EXPECT_EQ(sameView(base, changed), c.same) << c.change;
    }
    ViewQuery dated = base;
    dated.dateFilter = DateFilter::Last7Days;  // measured from the moment of each build
    // Even a query compared with itself is refused, because the same filter can select other
    // entries at a later moment.
    EXPECT_FALSE(sameView(dated, dated));
}

}  // namespace
