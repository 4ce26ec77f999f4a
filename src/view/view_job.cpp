#include "view/view_job.h"

#include <algorithm>
#include <utility>

BuiltView runViewJob(const ViewJob& job, const std::function<bool()>& stop) {
    BuiltView view;
    if (!job.keys || !job.keys->built) return view;
    const ViewKeyCache& keys = *job.keys;
    view.rows = buildViewFromKeys(keys, job.query, job.now, stop);
    if (job.onlyEntries && !job.onlyEntries->empty()) {
        const auto& only = *job.onlyEntries;
        view.rows.erase(std::remove_if(view.rows.begin(), view.rows.end(),
                                       [&](std::uint64_t position) { return only.count(position) == 0; }),
                        view.rows.end());
    }
    if (stop && stop()) return {};
    return viewOfRows(std::move(view.rows), keys);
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

bool sameView(const ViewQuery& a, const ViewQuery& b) {
    // Every date filter but "All dates" is measured from the moment of the build.
    return a.dateFilter == DateFilter::AllDates && b.dateFilter == DateFilter::AllDates &&
           a.searchText == b.searchText && a.typeFilter == b.typeFilter && a.minSize == b.minSize &&
           a.maxSize == b.maxSize && a.duplicatesOnly == b.duplicatesOnly && a.resultLimit == b.resultLimit &&
           a.sortColumn == b.sortColumn && a.sortAscending == b.sortAscending;
}
