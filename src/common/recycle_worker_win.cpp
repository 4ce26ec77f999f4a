#include "common/recycle_worker_win.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/app_messages.h"
#include "common/worker_start_win.h"

namespace {

bool cancelled(const RecycleJob& job) { return job.progress && job.progress->cancel.load(std::memory_order_relaxed); }

void recycleInBatches(const RecycleJob& job, RecycleDone& done) {
    const std::vector<std::wstring>& paths = done.paths;
    for (std::size_t first = 0; first < paths.size(); first += kRecycleBatch) {
        if (cancelled(job)) {
            done.cancelled = true;
            return;
        }
        const std::size_t last = std::min(paths.size(), first + kRecycleBatch);
        // One outcome per path, in their order.
        std::vector<RecycleOutcome> batch =
            recycleFiles(std::vector<std::wstring>(paths.begin() + static_cast<std::ptrdiff_t>(first),
                                                   paths.begin() + static_cast<std::ptrdiff_t>(last)));
        std::move(batch.begin(), batch.end(), std::back_inserter(done.outcomes));
        if (job.progress) job.progress->filesDone.fetch_add(last - first, std::memory_order_relaxed);
    }
}

}  // namespace

void runRecycleWorker(std::unique_ptr<RecycleJob> job) {
    if (!job) return;
    std::unique_ptr<RecycleDone> done =
        newWorkerResult<RecycleDone>([&](RecycleDone& d) { d.generation = job->generation; });
    const HWND window = job->window;
    // The positions and paths go into the result first: they are handed back however the
    // run ends.
    auto recycle = [job = std::move(job)](RecycleDone& d) {
        d.positions = std::move(job->positions);
        d.paths.reserve(d.positions.size());
        for (const std::uint64_t position : d.positions) d.paths.push_back(job->pathOf(position));
        job->pathOf = nullptr;
        d.outcomes.reserve(d.paths.size());
        recycleInBatches(*job, d);
    };
    // Whatever was settled before a failure is reported; the rest was not touched.
    deliverWorkerResult(window, WM_APP_RECYCLE_DONE, std::move(done), std::move(recycle),
                        [](RecycleDone& d) { d.cancelled = d.outcomes.size() < d.paths.size(); });
}

bool startRecycleWorker(std::unique_ptr<RecycleJob> job) {
    // COM for the whole run: the shell's calls then find it set up, instead of setting it
    // up and tearing it down for every batch.
    return startWorker(WorkerCom::SingleThreaded,
                       [job = std::move(job)]() mutable { runRecycleWorker(std::move(job)); });
}
