#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "thumbs/thumb_queue.h"

namespace {

ThumbRequest request(const std::wstring& path, std::uint64_t generation = 1) {
    return ThumbRequest{generation, 0, path, MediaKind::Image};
}

std::vector<std::wstring> queuedPaths(ThumbQueue& q) {
    std::lock_guard<std::mutex> lock(q.thumbMutex);
    std::vector<std::wstring> paths;
    for (const ThumbRequest& r : q.thumbQueue) paths.push_back(r.path);
    return paths;
}

TEST(ThumbQueue, APendingPathIsNotQueuedTwiceAndKeepsItsPlace) {
    ThumbQueue q;
    EXPECT_TRUE(enqueueThumbRequest(q, request(L"a"), true));
    EXPECT_TRUE(enqueueThumbRequest(q, request(L"b"), true));
    EXPECT_TRUE(enqueueThumbRequest(q, request(L"c"), false));
    EXPECT_FALSE(enqueueThumbRequest(q, request(L"a", 2), true));  // not moved to the front
    EXPECT_EQ(queuedPaths(q), (std::vector<std::wstring>{L"b", L"a", L"c"}));
    EXPECT_EQ(q.pendingThumbPaths.size(), 3u);
    EXPECT_EQ(q.thumbQueue[1].generation, 1u);

    clearThumbQueue(q);
    EXPECT_TRUE(q.thumbQueue.empty());
    EXPECT_TRUE(q.pendingThumbPaths.empty());
    EXPECT_TRUE(enqueueThumbRequest(q, request(L"a"), true));  // pending no more
}

TEST(ThumbQueue, ABackgroundRequestMovesToTheFrontWhenItsRowComesIntoSight) {
    ThumbQueue q;
    ThumbRequest ahead = request(L"far");
    ahead.background = true;
    EXPECT_TRUE(enqueueThumbRequest(q, ahead, false));
    EXPECT_TRUE(enqueueThumbRequest(q, request(L"sight"), true));
    EXPECT_TRUE(enqueueThumbRequest(q, request(L"sight2"), false));
    EXPECT_FALSE(promoteThumbRequest(q, L"sight2"));  // in sight already: keeps its place
    EXPECT_FALSE(promoteThumbRequest(q, L"gone"));     // not queued (in production or done): nothing queued
    EXPECT_EQ(queuedPaths(q), (std::vector<std::wstring>{L"sight", L"far", L"sight2"}));
    EXPECT_TRUE(promoteThumbRequest(q, L"far"));
    EXPECT_EQ(queuedPaths(q), (std::vector<std::wstring>{L"far", L"sight", L"sight2"}));
    EXPECT_FALSE(q.thumbQueue.front().background);
    EXPECT_FALSE(promoteThumbRequest(q, L"far"));  // once in front, it stays where it is
    EXPECT_EQ(q.pendingThumbPaths.size(), 3u);
}

TEST(ThumbQueue, PacingAndBackOff) {
    struct Pace {
        std::size_t backlog;
        int ms;
    };
    for (const Pace& p : {Pace{0, 4}, Pace{25, 4}, Pace{26, 2}, Pace{80, 2}, Pace{81, 1}, Pace{200, 1}, Pace{201, 0}})
        EXPECT_EQ(pauseAfterDeliveryMs(p.backlog), p.ms) << p.backlog;
    EXPECT_EQ(failureBackoffMs(1), 1);
    EXPECT_EQ(failureBackoffMs(7), 7);
    EXPECT_EQ(failureBackoffMs(20), 20);
    EXPECT_EQ(failureBackoffMs(500), 20);
}

// A worker whose production can be held at a gate, recording what it produced and slept.
class WorkerHarness {
public:
    explicit WorkerHarness(std::function<bool(const ThumbRequest&)> outcome = {}) : outcome_(std::move(outcome)) {
        hooks_.produceAndDeliver = [this](const ThumbRequest& r) {
            std::unique_lock<std::mutex> lock(m_);
            produced.push_back(r.path);
            cv_.notify_all();
            cv_.wait(lock, [&] { return !held_; });
            return outcome_ ? outcome_(r) : true;
        };
        hooks_.sleep = [this](int ms) {
            std::lock_guard<std::mutex> lock(m_);
            sleeps.push_back(ms);
        };
    }
    ~WorkerHarness() { stop(); }

    void start() {
        thread_ = std::thread([this] { runThumbWorkerLoop(queue, streak, hooks_); });
    }
    void hold() {
        std::lock_guard<std::mutex> lock(m_);
        held_ = true;
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_);
        held_ = false;
        cv_.notify_all();
    }
    // Waits until n productions have begun.
    bool waitForProduced(std::size_t n) {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return produced.size() >= n; });
    }
    void stop() {
        requestThumbStop(queue);
        release();
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::wstring> producedCopy() {
        std::lock_guard<std::mutex> lock(m_);
        return produced;
    }
    std::vector<int> sleepsCopy() {
        std::lock_guard<std::mutex> lock(m_);
        return sleeps;
    }

    ThumbQueue queue;
    std::atomic<std::int32_t> streak{0};
    std::vector<std::wstring> produced;
    std::vector<int> sleeps;

private:
    std::function<bool(const ThumbRequest&)> outcome_;
    ThumbWorkerHooks hooks_;
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false;
    std::thread thread_;
};

TEST(ThumbWorker, RequestsQueuedAtTheFrontWhileBusyAreProducedLastQueuedFirst) {
    WorkerHarness w;
    w.hold();
    w.start();
    enqueueThumbRequest(w.queue, request(L"busy"), true);
    ASSERT_TRUE(w.waitForProduced(1));
    for (const wchar_t* p : {L"r1", L"r2", L"r3"}) enqueueThumbRequest(w.queue, request(p), true);
    w.release();
    ASSERT_TRUE(w.waitForProduced(4));
    w.stop();
    EXPECT_EQ(w.producedCopy(), (std::vector<std::wstring>{L"busy", L"r3", L"r2", L"r1"}));
}

TEST(ThumbWorker, StoppingWithHundredsQueuedEndsAfterTheFileInProduction) {
    WorkerHarness w;
    w.hold();
    w.start();
    enqueueThumbRequest(w.queue, request(L"first"), true);
    ASSERT_TRUE(w.waitForProduced(1));
    for (int i = 0; i < 500; ++i) enqueueThumbRequest(w.queue, request(L"p" + std::to_wstring(i)), true);
    w.stop();  // sets the flag and empties the queue, then lets the production finish and joins
    EXPECT_EQ(w.producedCopy(), (std::vector<std::wstring>{L"first"}));
    EXPECT_TRUE(w.queue.thumbQueue.empty());
    EXPECT_TRUE(w.queue.pendingThumbPaths.empty());
}

TEST(ThumbWorker, FailuresInARowBackOffLongerUpTo20MsAndOneSuccessResets) {
    // Files named "bad..." give no bitmap; one "good" file in between; a throwing
    // producer counts as a failure too.
    WorkerHarness w([](const ThumbRequest& r) {
        if (r.path == L"throws") throw std::runtime_error("decoder");
        return r.path == L"gate" || r.path.rfind(L"good", 0) == 0;
    });
    w.hold();
    w.start();
    enqueueThumbRequest(w.queue, request(L"gate"), true);
    ASSERT_TRUE(w.waitForProduced(1));
    // Queued at the back, so they run in this order after the gate.
    std::vector<std::wstring> order;
    for (int i = 0; i < 22; ++i) order.push_back(L"bad" + std::to_wstring(i));
    order.push_back(L"good");
    order.push_back(L"bad-after");
    order.push_back(L"throws");
    for (const std::wstring& p : order) enqueueThumbRequest(w.queue, request(p), false);
    w.release();
    ASSERT_TRUE(w.waitForProduced(1 + order.size()));
    for (int i = 0; i < 4000 && w.sleepsCopy().size() < 1 + order.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the last pause is recorded after its production
    w.stop();

    std::vector<int> expected{pauseAfterDeliveryMs(25)};  // the gate succeeded with 25 queued behind it
    for (int n = 1; n <= 22; ++n) expected.push_back(std::min(n, 20));
    expected.push_back(4);  // the good file: streak back to 0, paced by an almost empty queue
    expected.push_back(1);  // the next failure starts again at 1 ms
    expected.push_back(2);
    EXPECT_EQ(w.sleepsCopy(), expected);
    EXPECT_EQ(w.streak.load(), 2);
}


TEST(ThumbWorker, WorkersCountTheCoresUpToFour) {
    struct Case {
        unsigned cores;
        int workers;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{64, 4}})
        EXPECT_EQ(thumbWorkerCount(c.cores), c.workers) << c.cores;
}

// Two workers on one queue: they produce side by side, every request exactly once and
// the newest first, and a stop ends both after the files they are producing.
TEST(ThumbWorker, TwoWorkersShareTheQueueEachRequestOnce) {
    ThumbQueue queue;
    std::atomic<std::int32_t> streak{0};
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::wstring> produced;
    int inProduction = 0, mostAtOnce = 0;
    bool gateOpen = false;
    ThumbWorkerHooks hooks;
    hooks.produceAndDeliver = [&](const ThumbRequest& r) {
        std::unique_lock<std::mutex> lock(m);
        produced.push_back(r.path);
        mostAtOnce = std::max(mostAtOnce, ++inProduction);
        cv.notify_all();
        // The first productions wait until both workers are busy at once.
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return gateOpen || inProduction >= 2; });
        gateOpen = true;
        --inProduction;
        cv.notify_all();
        return r.path.rfind(L"bad", 0) != 0;
    };
    hooks.sleep = [](int) {};
    for (int i = 0; i < 200; ++i) enqueueThumbRequest(queue, request(L"p" + std::to_wstring(i)), true);
    enqueueThumbRequest(queue, request(L"bad"), true);
    std::thread a([&] { runThumbWorkerLoop(queue, streak, hooks); });
    std::thread b([&] { runThumbWorkerLoop(queue, streak, hooks); });
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return produced.size() == 201; }));
    }
    // A request queued while both wait is still taken, by one of them.
    enqueueThumbRequest(queue, request(L"late"), true);
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return produced.size() >= 202; }));
    }
    requestThumbStop(queue);
    a.join();
    b.join();
    EXPECT_EQ(mostAtOnce, 2);
    std::vector<std::wstring> sorted = produced;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a request produced twice";
    // The two newest were taken first (in either worker's order).
    ASSERT_GE(produced.size(), 2u);
    EXPECT_TRUE((produced[0] == L"bad" && produced[1] == L"p199") || (produced[0] == L"p199" && produced[1] == L"bad"));
    EXPECT_EQ(produced.back(), L"late");
    EXPECT_TRUE(queue.thumbQueue.empty());
}

}  // namespace
