/*
 * Reads media headers on a thread of its own and hands each job's results to a callback. submit
 * fills a single waiting slot under the mutex and wakes run, which takes the job and reads its
 * files without the lock, checking the slot and the stop flag before each one.
 */
#include "catalog/details_worker.h"

#include "common/background_priority.h"

// thread_ is declared last, so the mutex, slot and flag exist before run starts using them.
DetailsWorker::DetailsWorker(Deliver deliver, Reader reader)
    : deliver_(std::move(deliver)), reader_(std::move(reader)), thread_([this] { run(); }) {}

DetailsWorker::~DetailsWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.reset();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void DetailsWorker::submit(DetailsJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = std::move(job);
    }
    wake_.notify_one();
}

void DetailsWorker::run() {
    runBelowUserInterface();
    for (;;) {
        DetailsJob job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
            if (stopping_) return;
            job = std::move(*waiting_);
            // Moving out of the optional leaves it engaged; without the reset the job would count
            // as replaced by itself.
            waiting_.reset();
        }
        auto batch = std::make_unique<DetailsBatch>();
        batch->version = job.version;
        batch->generation = job.generation;
        try {
            batch->read.reserve(job.tasks.size());
            for (const DetailsTask& task : job.tasks) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // A stop seen here ends the thread without delivering the batch.
                    if (stopping_) return;
                    if (waiting_) {
                        batch->replaced = true;
                        break;
                    }
                }
                giveWayToUserInterface();  // a list's paint goes first: it waits on these rows
                MediaDetails details;
                try {
                    details = reader_(task.path, task.kind);
                } catch (...) {
                    details = {};  // a file that cannot be read shows nothing
                }
                batch->read.emplace_back(task.position, details);
            }
        } catch (...) {
            // Out of memory: what was read so far is still delivered.
        }
        try {
            // An exception leaving the thread's function would end the program, so it is swallowed
            // here.
            deliver_(std::move(batch));
        } catch (...) {
        }
    }
}
