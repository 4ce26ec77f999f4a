#include "duplicates/duplicate_worker_win.h"

#include <thread>
#include <utility>

#include "common/app_messages.h"
#include "common/post_result_win.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/duplicate_panel.h"

void runDuplicateWorker(std::unique_ptr<DuplicateJob> job) {
    if (!job) return;
    // The payload exists before the analysis starts, so whatever fails the window
    // still hears that this analysis ended (with no groups).
    std::unique_ptr<DuplicateDone> done;
    try {
        done = std::make_unique<DuplicateDone>();
        done->generation = job->generation;
        done->mode = job->mode;
    } catch (...) {
        return;  // out of memory even for an empty payload
    }
    try {
        AnalysisOptions options;
        options.progress = job->progress.get();
        options.hashPicture = job->hashPicture;
        static const std::vector<MediaEntry> none;
        done->result = analyzeDuplicates(job->entries ? *job->entries : none, job->mode, job->minSize, options, nullptr);
        done->panel = preparePanel(done->result);
    } catch (...) {
        done->result = DuplicateResult{};
        done->panel = PreparedPanel{};
    }
    const HWND window = job->window;
    job.reset();  // the entries are let go before the result is posted
    postResult(window, WM_APP_DUPLICATES_DONE, std::move(done));
}

bool startDuplicateWorker(std::unique_ptr<DuplicateJob> job) {
    try {
        std::thread([owned = std::move(job)]() mutable {
            try {
                runDuplicateWorker(std::move(owned));
            } catch (...) {
            }
        }).detach();
        return true;
    } catch (...) {
        return false;
    }
}
