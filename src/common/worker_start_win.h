#pragma once
// The one way a worker runs from its start to its posted result (the scan, view, duplicate
// and reclaim workers): a thread of its own for the run (a parked one, parked_threads.h)
// with COM set up as the work needs, a result made before the work starts and posted
// however the work ends, nothing thrown past the thread.
#include <windows.h>
#include <objbase.h>

#include <memory>
#include <utility>

#include "common/background_priority.h"
#include "common/parked_threads.h"
#include "common/post_result_win.h"

// The COM apartment a worker's thread enters for its whole run: none, or a single-threaded
// one, as the shell's calls want it.
enum class WorkerCom { None, SingleThreaded };

// A worker's result, made before its work starts so that there is something to post
// whatever happens; head fills in what tells the receiver which request it answers. Null
// when even that fails (out of memory): then nothing can be posted.
template <class Result, class Head>
std::unique_ptr<Result> newWorkerResult(Head head) noexcept {
    try {
        auto result = std::make_unique<Result>();
        head(*result);
        return result;
    } catch (...) {
        return nullptr;
    }
}

// The end of every worker's run: work(result) fills the result; when it throws,
// failed(result) makes it the result of a failed run (an empty one). The work and what it
// holds (its request, entries shared with the window) go first; then the result is posted
// to window as message, and freed here when the window is gone.
template <class Result, class Work, class Failed>
void deliverWorkerResult(HWND window, UINT message, std::unique_ptr<Result> result, Work work, Failed failed) {
    if (!result) return;
    {
        Work held = std::move(work);
        try {
            held(*result);
        } catch (...) {
            failed(*result);
        }
    }
    postResult(window, message, std::move(result));
}

// Starts job() on a parked thread (or a new one) inside the COM apartment asked for;
// whatever job throws stops at the thread's boundary. False when no thread could be
// started; job, with what it holds, is then destroyed here.
template <class Job>
bool startWorker(WorkerCom com, Job job) noexcept {
    try {
        return runOnParkedThread(ParkedJob([com, job = std::move(job)]() mutable {
            runBelowUserInterface();
            const bool entered =
                com == WorkerCom::SingleThreaded && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
            try {
                job();
            } catch (...) {
            }
            if (entered) CoUninitialize();
        }));
    } catch (...) {
        return false;
    }
}
