#include "duplicates/duplicate_worker_win.h"

#include <utility>

#include "common/app_messages.h"
#include "common/worker_start_win.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/duplicate_panel.h"

void runDuplicateWorker(std::unique_ptr<DuplicateJob> job) {
    if (!job) return;
    // The payload exists before the analysis starts, so whatever fails the window
    // still hears that this analysis ended (with no groups).
    std::unique_ptr<DuplicateDone> done = newWorkerResult<DuplicateDone>([&](DuplicateDone& d) {
        d.generation = job->generation;
        d.mode = job->mode;
    });
    const HWND window = job->window;
    // The job, and the entries it shares, goes before the result is posted.
    auto analyse = [job = std::move(job)](DuplicateDone& d) {
        AnalysisOptions options;
        options.progress = job->progress.get();
        options.hashPicture = job->hashPicture;
        static const std::vector<MediaEntry> none;
        d.result = analyzeDuplicates(job->entries ? *job->entries : none, job->mode, job->minSize, options, nullptr);
        d.panel = preparePanel(d.result);
        if (job->keptCopiesFor && job->entries)
            d.kept = keptEntriesOf(*job->entries, *job->keptCopiesFor, job->entriesVersion);
    };
    deliverWorkerResult(window, WM_APP_DUPLICATES_DONE, std::move(done), std::move(analyse), [](DuplicateDone& d) {
        d.result = DuplicateResult{};
        d.panel = PreparedPanel{};
        d.kept = KeptEntries{};
    });
}

bool startDuplicateWorker(std::unique_ptr<DuplicateJob> job) {
    return startWorker(WorkerCom::None, [job = std::move(job)]() mutable { runDuplicateWorker(std::move(job)); });
}
