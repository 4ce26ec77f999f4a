#include "common/parked_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Never freed, so parked threads may go on waiting on it while the program ends.
struct Park {
    std::mutex mutex;
    std::condition_variable handed;
    std::deque<ParkedJob> jobs;  // each one promised to a parked thread
    int parked = 0;              // threads waiting, less the jobs promised to them
};

Park& park() {
    static Park* shared = new Park;
    return *shared;
}

void runSafely(ParkedJob& job) noexcept {
    try {
        job();
    } catch (...) {
    }
}

// Runs the first job, then waits for the next one while fewer than the most are parked.
void serve(Park& p, ParkedJob first) {
    runSafely(first);
    first = ParkedJob{};  // what the job holds goes before the thread parks
    for (;;) {
        ParkedJob job;
        {
            std::unique_lock<std::mutex> lock(p.mutex);
            if (p.parked >= kMostParkedThreads) return;
            ++p.parked;
            p.handed.wait(lock, [&] { return !p.jobs.empty(); });
            job = std::move(p.jobs.front());
            p.jobs.pop_front();
        }
        runSafely(job);
    }
}

}  // namespace

bool runOnParkedThread(ParkedJob job) noexcept {
    Park& p = park();
    try {
        {
            std::lock_guard<std::mutex> lock(p.mutex);
            if (p.parked > 0) {
                p.jobs.push_back(std::move(job));
                --p.parked;
                p.handed.notify_one();
                return true;
            }
        }
        std::thread([&p, first = std::move(job)]() mutable { serve(p, std::move(first)); }).detach();
        return true;
    } catch (...) {
        return false;
    }
}

int parkedThreadCount() {
    Park& p = park();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.parked;
}
