#include "view/view_job.h"

#include <algorithm>
#include <utility>

namespace {

// Keeps the rows whose entries are among positions, in their order.
void keepOnly(ViewIndex& rows, const std::vector<std::uint64_t>& positions, std::size_t entryCount) {
    std::vector<std::uint8_t> wanted(entryCount, 0);
    for (std::uint64_t position : positions)
        if (position < entryCount) wanted[static_cast<std::size_t>(position)] = 1;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](std::uint64_t position) { return wanted[static_cast<std::size_t>(position)] == 0; }),
               rows.end());
}

}  // namespace

BuiltView runViewJob(const ViewJob& job, const std::function<bool()>& stop) {
    if (!job.keys || !job.keys->built) return {};
    const ViewKeyCache& keys = *job.keys;
    ViewIndex rows;
    if (job.onlyEntries && !job.onlyEntries->empty() && canBuildAmong(job.query)) {
        // Only the filter's entries are looked at, so a group among many thousands of
        // files costs what the group costs.
        rows = buildViewFromKeysAmong(keys, job.query, *job.onlyEntries, job.now, job.details.get());
    } else {
        // The duplicates-only filter and the result limit need every entry: the full
        // view, narrowed afterwards.
        rows = buildViewFromKeys(keys, job.query, job.now, stop, job.details.get());
        if (job.onlyEntries && !job.onlyEntries->empty()) keepOnly(rows, *job.onlyEntries, keys.entryCount);
    }
    if (stop && stop()) return {};
    return viewOfRows(std::move(rows), keys);
}

BuiltView viewOfRows(ViewIndex rows, const ViewKeyCache& keys) {
    BuiltView view;
    view.rows = std::move(rows);
    for (const std::uint64_t position : view.rows) view.shownBytes += keys.sizeOf(static_cast<std::size_t>(position));
    return view;
}

BuiltView viewAfterEraseOf(ViewIndex rowsAfter, std::size_t rowCountBefore, std::uint64_t shownBytesBefore,
                           std::uint64_t erasedSize) {
    BuiltView view;
    view.shownBytes = shownBytesBefore;
    if (rowsAfter.size() < rowCountBefore) view.shownBytes -= erasedSize;  // its row went
    view.rows = std::move(rowsAfter);
    return view;
}

bool sameView(const ViewQuery& a, const ViewQuery& b) {
    // Every date filter but "All dates" is measured from the moment of the build.
    return a.dateFilter == DateFilter::AllDates && b.dateFilter == DateFilter::AllDates &&
           a.searchText == b.searchText && a.typeFilter == b.typeFilter && a.minSize == b.minSize &&
           a.maxSize == b.maxSize && a.duplicatesOnly == b.duplicatesOnly && a.resultLimit == b.resultLimit &&
           a.sortColumn == b.sortColumn && a.sortAscending == b.sortAscending;
}

ViewKeyCache& keysToChange(ViewBuildState& builds) {
    if (!builds.keys || builds.keys.use_count() != 1)
        builds.keys = builds.keys ? std::make_shared<ViewKeyCache>(*builds.keys) : std::make_shared<ViewKeyCache>();
    return const_cast<ViewKeyCache&>(*builds.keys);
}
