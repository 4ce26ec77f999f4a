#include "common/background_disposal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Reports the thread its destructor ran on.
struct Watched {
    std::shared_ptr<std::promise<std::thread::id>> freedOn;
    explicit Watched(std::shared_ptr<std::promise<std::thread::id>> p) : freedOn(std::move(p)) {}
    Watched(Watched&&) = default;
    ~Watched() {
        if (freedOn) freedOn->set_value(std::this_thread::get_id());
    }
};

// Values handed over one after another, before and after the thread runs, are each freed
// once, on one thread that is not the caller's.
TEST(BackgroundDisposal, EveryValueIsFreedOnceOffTheCallersThread) {
    std::vector<std::future<std::thread::id>> freed;
    for (int i = 0; i < 3; ++i) {
        auto promise = std::make_shared<std::promise<std::thread::id>>();
        freed.push_back(promise->get_future());
        disposeInBackground(Watched(std::move(promise)));
        if (i == 0) startBackgroundDisposal();  // a second start changes nothing
    }
    std::thread::id disposer;
    for (std::future<std::thread::id>& f : freed) {
        ASSERT_EQ(f.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        const std::thread::id on = f.get();  // set_value twice would have thrown in the destructor
        EXPECT_NE(on, std::this_thread::get_id());
        if (disposer == std::thread::id()) disposer = on;
        EXPECT_EQ(on, disposer);
    }
    // A large value goes the same way: a vector of many blocks.
    auto promise = std::make_shared<std::promise<std::thread::id>>();
    std::future<std::thread::id> last = promise->get_future();
    std::vector<std::unique_ptr<int>> blocks(100000);
    for (auto& b : blocks) b = std::make_unique<int>(1);
    disposeInBackground(std::make_pair(std::move(blocks), Watched(std::move(promise))));
    ASSERT_EQ(last.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(last.get(), disposer);
}

}  // namespace
