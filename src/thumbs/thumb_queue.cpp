/*
 * Holds thumbnail requests in a double-ended queue beside a set of their paths, both changed under
 * one mutex so that a path is in the set exactly while its request is queued. Callers add, promote
 * or clear requests; workers sleep on the condition variable, take from the front and run the
 * hooks with the mutex released. Stopping discards what is queued, but a production under way runs
 * to its end.
 */
#include "thumbs/thumb_queue.h"

#include <algorithm>
#include <utility>

bool enqueueThumbRequest(ThumbQueue& queue, ThumbRequest request, bool toFront) {
    {
        std::lock_guard<std::mutex> lock(queue.thumbMutex);
        // The path is recorded before the request is moved from, which would empty it.
        if (!queue.pendingThumbPaths.insert(request.path).second) return false;
        if (toFront) queue.thumbQueue.push_front(std::move(request));
        else queue.thumbQueue.push_back(std::move(request));
    }
    // Notified after unlocking, so the woken worker need not wait for this thread's lock.
    queue.thumbWake.notify_one();
    return true;
}

bool promoteThumbRequest(ThumbQueue& queue, const std::wstring& path) {
    std::lock_guard<std::mutex> lock(queue.thumbMutex);
    if (queue.pendingThumbPaths.count(path) == 0) return false;
    auto queued = std::find_if(queue.thumbQueue.begin(), queue.thumbQueue.end(),
                               [&](const ThumbRequest& r) { return r.background && r.path == path; });
    if (queued == queue.thumbQueue.end()) return false;
    ThumbRequest request = std::move(*queued);
    queue.thumbQueue.erase(queued);
    // No longer background, so promoting the same path again finds nothing to move.
    request.background = false;
    queue.thumbQueue.push_front(std::move(request));
    return true;
}

void clearThumbQueue(ThumbQueue& queue) {
    std::lock_guard<std::mutex> lock(queue.thumbMutex);
    queue.thumbQueue.clear();
    // Paths left behind here would make later requests for them look like duplicates.
    queue.pendingThumbPaths.clear();
}

std::size_t queuedThumbRequests(ThumbQueue& queue) {
    std::lock_guard<std::mutex> lock(queue.thumbMutex);
    return queue.thumbQueue.size();
}

void requestThumbStop(ThumbQueue& queue) {
    {
        std::lock_guard<std::mutex> lock(queue.thumbMutex);
        queue.thumbStop = true;
        queue.thumbQueue.clear();
        queue.pendingThumbPaths.clear();
    }
    // All are woken because each waiting worker has to see the flag and leave.
    queue.thumbWake.notify_all();
}

int thumbWorkerCount(unsigned cores) {
    if (cores == 0) return 2;
    return static_cast<int>(std::min(cores, 4u));
}

int pauseAfterDeliveryMs(std::size_t backlog) {
    if (backlog > 200) return 0;
    if (backlog > 80) return 1;
    if (backlog > 25) return 2;
    return 4;
}

int failureBackoffMs(std::int32_t streak) { return std::clamp<std::int32_t>(streak, 0, 20); }

namespace {

// The next request, or none once the stop flag is set.
std::optional<ThumbRequest> takeNextRequest(ThumbQueue& queue) {
    std::unique_lock<std::mutex> lock(queue.thumbMutex);
    queue.thumbWake.wait(lock, [&] { return queue.thumbStop || !queue.thumbQueue.empty(); });
    if (queue.thumbStop) return std::nullopt;
    ThumbRequest request = std::move(queue.thumbQueue.front());
    queue.thumbQueue.pop_front();
    // From here the path may be queued again, even while this request is being produced.
    queue.pendingThumbPaths.erase(request.path);
    return request;
}

}  // namespace

void runThumbWorkerLoop(ThumbQueue& queue, std::atomic<std::int32_t>& failureStreak, const ThumbWorkerHooks& hooks) {
    while (std::optional<ThumbRequest> request = takeNextRequest(queue)) {
        bool delivered = false;
        try {
            delivered = hooks.produceAndDeliver(*request);
        } catch (...) {
            delivered = false;  // a production that threw is a failed one
        }
        if (delivered) {
            failureStreak = 0;
            if (const int ms = pauseAfterDeliveryMs(queuedThumbRequests(queue)); ms > 0) hooks.sleep(ms);
        } else {
            // The streak spans all workers: three failing once each pause 1, 2 and 3 ms, until any
            // delivery resets it.
            const std::int32_t streak = ++failureStreak;
            hooks.sleep(failureBackoffMs(streak));
        }
    }
}
