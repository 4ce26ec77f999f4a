#include "common/background_disposal.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "common/background_priority.h"

namespace {

// The queue outlives every caller and the thread itself: it is never freed, so the thread
// may go on waiting on it while the program ends.
struct DisposalQueue {
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::unique_ptr<Disposable>> values;
    bool started = false;
    bool failed = false;  // no thread could be started: callers free their values themselves
};

DisposalQueue& queue() {
    static DisposalQueue* shared = new DisposalQueue;
    return *shared;
}

void disposeForever(DisposalQueue& q) {
    runBelowUserInterface();
    std::vector<std::unique_ptr<Disposable>> taken;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(q.mutex);
            q.ready.wait(lock, [&] { return !q.values.empty(); });
            taken.swap(q.values);
        }
        try {
            taken.clear();
        } catch (...) {
            taken.clear();  // a destructor that throws loses only its own value
        }
    }
}

// With the queue's lock held: whether the thread runs, starting it when needed.
bool threadRuns(DisposalQueue& q) {
    if (!q.started && !q.failed) {
        try {
            std::thread([&q] { disposeForever(q); }).detach();
            q.started = true;
        } catch (...) {
            q.failed = true;
        }
    }
    return q.started;
}

}  // namespace

void startBackgroundDisposal() {
    DisposalQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    threadRuns(q);
}

void disposeLater(std::unique_ptr<Disposable> value) {
    if (!value) return;
    DisposalQueue& q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (threadRuns(q)) {
            try {
                q.values.push_back(std::move(value));
            } catch (...) {
                // No room to queue it: freed below, here.
            }
        }
    }
    if (!value) q.ready.notify_one();
}
