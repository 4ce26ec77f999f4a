/*
 * Computes the keep-folder flags from a job and delivers them to its window. The result is made
 * and given the job's generation before the work starts, so it carries that number even when the
 * work fails.
 */
#include "duplicates/kept_entries_worker_win.h"

#include "common/app_messages.h"
#include "common/worker_start_win.h"

void runKeptEntriesWorker(std::unique_ptr<KeptEntriesJob> job) {
    if (!job) return;
    std::unique_ptr<KeptEntriesDone> done =
        newWorkerResult<KeptEntriesDone>([&](KeptEntriesDone& d) { d.generation = job->generation; });
    // Copied now because the lambda below takes job over, leaving it null.
    const HWND window = job->window;
    // The job, and the entries it shares, goes before the result is posted.
    auto work = [job = std::move(job)](KeptEntriesDone& d) {
        d.kept = keptEntriesOf(*job->entries, job->keep, job->entriesVersion);
    };
    deliverWorkerResult(window, WM_APP_KEPT_ENTRIES, std::move(done), std::move(work),
                        [](KeptEntriesDone& d) { d.kept = KeptEntries{}; });
}

bool startKeptEntriesWorker(std::unique_ptr<KeptEntriesJob> job) {
    return startWorker(WorkerCom::None, [job = std::move(job)]() mutable { runKeptEntriesWorker(std::move(job)); });
}
