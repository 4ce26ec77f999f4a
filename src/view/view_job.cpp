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
    view.rowByEntry.assign(keys.entryCount, -1);
    for (std::size_t row = 0; row < view.rows.size(); ++row) {
        const auto position = static_cast<std::size_t>(view.rows[row]);
        view.rowByEntry[position] = static_cast<std::int32_t>(row);
        view.shownBytes += keys.sizeOf(position);
    }
    return view;
}

BuiltView viewAfterEraseOf(ViewIndex rowsAfter, std::vector<std::int32_t> rowByEntryBefore,
                           std::uint64_t shownBytesBefore, std::uint64_t position, std::uint64_t erasedSize) {
    BuiltView view;
    view.rows = std::move(rowsAfter);
    view.rowByEntry = std::move(rowByEntryBefore);
    view.shownBytes = shownBytesBefore;
    if (position >= view.rowByEntry.size()) return view;
    const std::int32_t erasedRow = view.rowByEntry[static_cast<std::size_t>(position)];
    view.rowByEntry.erase(view.rowByEntry.begin() + static_cast<std::ptrdiff_t>(position));
    if (erasedRow < 0) return view;
    view.shownBytes -= erasedSize;
    for (std::int32_t& row : view.rowByEntry)
        if (row > erasedRow) --row;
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
