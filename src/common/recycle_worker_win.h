#pragma once
// Moving many files to the Recycle Bin on a worker thread of its own, a batch per shell
// call, so that the window stays responsive and Cancel stops the work between batches.
// The result is posted as WM_APP_RECYCLE_DONE with a heap RecycleDone.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/file_work.h"
#include "common/recycle_bin_win.h"

struct RecycleJob {
    HWND window = nullptr;
    std::uint64_t generation = 0;
    // Where each file's entry was when the work was asked for: handed back untouched, so
    // that the window can find the entries of the files that went.
    std::vector<std::uint64_t> positions;
    // The path of the file at a position, asked on the worker for every position before
    // any file is touched, then let go of: the window need not copy a path per file (tens
    // of milliseconds for a large selection), and the entries it reads are held no longer.
    std::function<std::wstring(std::uint64_t position)> pathOf;
    std::shared_ptr<FileWorkProgress> progress;
};

struct RecycleDone {
    std::uint64_t generation = 0;
    std::vector<std::wstring> paths;         // of the job's positions, in their order
    std::vector<std::uint64_t> positions;    // the job's, handed back
    std::vector<RecycleOutcome> outcomes;    // one per path reached, in the paths' order
    bool cancelled = false;                  // stopped before the last path
};

// The thread's body. Always posts a result, even an empty one; the paths not reached
// (cancelled, or a failure) were not touched.
void runRecycleWorker(std::unique_ptr<RecycleJob> job);

// Starts runRecycleWorker on a detached thread; false when no thread could be started.
bool startRecycleWorker(std::unique_ptr<RecycleJob> job);
