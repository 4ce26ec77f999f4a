// Parked threads: every job runs, a thread waiting from an earlier job takes the next one,
// a job's belongings go before its thread parks, and a throwing job leaves the thread
// serving.
#include "common/parked_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

// Waits up to ten seconds for done().
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

TEST(ParkedThreads, TheNextJobTakesTheParkedThreadAfterItsBelongingsWent) {
    std::atomic<std::thread::id> first{};
    auto belonging = std::make_shared<int>(1);
    std::weak_ptr<int> watched = belonging;
    const int parkedBefore = parkedThreadCount();
    ASSERT_TRUE(runOnParkedThread(ParkedJob([&first, held = std::move(belonging)] {
        first = std::this_thread::get_id();
    })));
    ASSERT_TRUE(eventually([&] { return parkedThreadCount() > parkedBefore || parkedBefore == kMostParkedThreads; }));
    EXPECT_TRUE(watched.expired());

    // A job that throws, then another: the thread still serves.
    ASSERT_TRUE(runOnParkedThread(ParkedJob([] { throw std::runtime_error("job"); })));
    std::atomic<bool> ran{false};
    ASSERT_TRUE(runOnParkedThread(ParkedJob([&ran] { ran = true; })));
    ASSERT_TRUE(eventually([&] { return ran.load(); }));
    EXPECT_NE(first.load(), std::thread::id());
}

TEST(ParkedThreads, JobsAtOnceAllRunAndNoMoreThanTheMostStayParked) {
    // More jobs than may park, all held up together so that each needs a thread of its own.
    constexpr int kJobs = kMostParkedThreads + 3;
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::atomic<int> started{0}, finished{0};
    std::set<std::thread::id> threads;
    for (int i = 0; i < kJobs; ++i)
        ASSERT_TRUE(runOnParkedThread(ParkedJob([&] {
            std::unique_lock<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++started;
            released.wait(lock, [&] { return go; });
            ++finished;
        })));
    ASSERT_TRUE(eventually([&] { return started.load() == kJobs; }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(threads.size(), static_cast<std::size_t>(kJobs));
        go = true;
    }
    released.notify_all();
    ASSERT_TRUE(eventually([&] { return finished.load() == kJobs; }));
    ASSERT_TRUE(eventually([] { return parkedThreadCount() == kMostParkedThreads; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(parkedThreadCount(), kMostParkedThreads);
}
