#pragma once
// One rebuild of the view as a self-contained job: the keys it reads, the query and the
// moment it answers, and the rows it may keep. The job never touches the entries, so it
// can run on a worker while the user-interface thread goes on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalog/details_store.h"
#include "view/view_index.h"

struct ViewJob {
    std::shared_ptr<const ViewKeyCache> keys;  // never changed while the job holds it
    ViewQuery query;
    std::int64_t now = 0;  // 100-ns ticks since 1970-01-01 UTC, for the date filter
    // When set, only these entries (positions, any order, each once) stay, in the order
    // the query gives: the duplicate filter (every duplicate, or the selected group).
    std::shared_ptr<const std::vector<std::uint64_t>> onlyEntries;
    // The details read so far, for a sort by a details column; never changed while held.
    std::shared_ptr<const DetailsStore> details;
};

// What the list needs to show a view.
struct BuiltView {
    ViewIndex rows;
    std::uint64_t shownBytes = 0;  // sum of the sizes of the rows
};

// Builds the view. stop, when given, is asked now and then; once it answers true the
// job gives up and returns an empty view.
BuiltView runViewJob(const ViewJob& job, const std::function<bool()>& stop = {});
// The view of rows already known (positions into the entries keys describe).
BuiltView viewOfRows(ViewIndex rows, const ViewKeyCache& keys);

// The view after an entry (of size erasedSize) was erased, from the rows after the erase
// (rowsAfterErasing) and the view shown before it: the entry's size leaves shownBytes when
// its row went, without a pass over the rows.
BuiltView viewAfterEraseOf(ViewIndex rowsAfter, std::size_t rowCountBefore, std::uint64_t shownBytesBefore,
                           std::uint64_t erasedSize);

// Whether a view built for one query is the view of another: the same query, and a date
// filter that does not depend on the moment it is asked at.
bool sameView(const ViewQuery& built, const ViewQuery& wanted);

// The view builds of one list: the keys they read and their generations. Touched by
// the user-interface thread only; workers see newest.
struct ViewBuildState {
    // Keys of the entries: changed in place only while nothing else holds them, else replaced.
    std::shared_ptr<const ViewKeyCache> keys;
    std::uint64_t generation = 0;              // builds requested; a result of another one is dropped
    // generation as the workers may read it, to give up a build nobody waits for.
    std::shared_ptr<std::atomic<std::uint64_t>> newest = std::make_shared<std::atomic<std::uint64_t>>(0);
    bool pending = false;  // a build runs on a worker; the list shows the previous view meanwhile
    // The current generation's build, waiting for the window's paints before its worker starts.
    std::optional<ViewJob> waiting;
};

// The keys, ready to be changed in place. Only the user-interface thread hands keys to
// workers, so when the state holds the only reference no worker can be reading them;
// otherwise the change goes into a copy (a million entries' keys take tens of
// milliseconds to copy).
ViewKeyCache& keysToChange(ViewBuildState& builds);

// Makes every earlier build obsolete; returns the new generation.
inline std::uint64_t advanceViewGeneration(ViewBuildState& builds) {
    const std::uint64_t generation = ++builds.generation;
    builds.newest->store(generation, std::memory_order_relaxed);
    builds.pending = false;
    builds.waiting.reset();
    return generation;
}
