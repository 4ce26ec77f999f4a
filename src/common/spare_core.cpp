#include "common/spare_core.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "common/background_priority.h"

namespace {

// Outlives every caller and the thread itself: never freed, so the thread may go on
// waiting on it while the program ends.
struct SpareCore {
    std::mutex mutex;
    std::condition_variable handed;    // a part is waiting for the thread
    std::condition_variable finished;  // the thread is through with its part
    const std::function<void()>* part = nullptr;
    ThreadStanding standing;  // of the thread that handed the part over
    bool taken = false;  // a caller has handed a part and not yet had it back
    bool done = false;
    std::exception_ptr failure;
    bool started = false;
    bool failed = false;  // no thread could be started: callers do both parts themselves
};

SpareCore& core() {
    static SpareCore* shared = new SpareCore;
    return *shared;
}

void serveForever(SpareCore& c) {
    for (;;) {
        const std::function<void()>* part = nullptr;
        ThreadStanding standing;
        {
            std::unique_lock<std::mutex> lock(c.mutex);
            c.handed.wait(lock, [&] { return c.part != nullptr; });
            part = c.part;
            standing = c.standing;
        }
        takeStanding(standing);
        std::exception_ptr failure;
        try {
            (*part)();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(c.mutex);
            c.part = nullptr;
            c.failure = failure;
            c.done = true;
        }
        c.finished.notify_all();
    }
}

// With the lock held: whether the thread runs, starting it when needed.
bool threadRuns(SpareCore& c) {
    if (!c.started && !c.failed) {
        try {
            std::thread([&c] { serveForever(c); }).detach();
            c.started = true;
        } catch (...) {
            c.failed = true;
        }
    }
    return c.started;
}

bool severalCores() { return std::thread::hardware_concurrency() > 1; }

}  // namespace

void startSpareCore() {
    if (!severalCores()) return;
    SpareCore& c = core();
    std::lock_guard<std::mutex> lock(c.mutex);
    threadRuns(c);
}

void runBeside(const std::function<void()>& there, const std::function<void()>& here) {
    SpareCore& c = core();
    bool handed = false;
    if (severalCores()) {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (!c.taken && threadRuns(c)) {
            c.taken = true;
            c.done = false;
            c.failure = nullptr;
            c.part = &there;
            c.standing = currentStanding();
            handed = true;
        }
    }
    if (!handed) {
        there();
        here();
        return;
    }
    c.handed.notify_one();
    std::exception_ptr hereFailed;
    try {
        here();
    } catch (...) {
        hereFailed = std::current_exception();
    }
    std::exception_ptr thereFailed;
    {
        std::unique_lock<std::mutex> lock(c.mutex);
        c.finished.wait(lock, [&] { return c.done; });
        thereFailed = c.failure;
        c.failure = nullptr;
        c.taken = false;
    }
    if (thereFailed) std::rethrow_exception(thereFailed);
    if (hereFailed) std::rethrow_exception(hereFailed);
}
