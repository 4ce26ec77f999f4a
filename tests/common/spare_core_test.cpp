// The spare core: both parts always run, on two threads when it can; failures come back
// to the caller; callers at once each get their work done.
#include "common/spare_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(SpareCore, RunsBothPartsAndTheirFailuresComeBack) {
    startSpareCore();
    for (int round = 0; round < 3; ++round) {
        std::thread::id thereOn, hereOn;
        // Both ids are read right after the call, so runBeside must not return before both parts
        // are done.
        runBeside([&] { thereOn = std::this_thread::get_id(); }, [&] { hereOn = std::this_thread::get_id(); });
        EXPECT_EQ(hereOn, std::this_thread::get_id());
        // A default id names no thread, so this shows that the first part ran at all.
        EXPECT_NE(thereOn, std::thread::id());
        if (std::thread::hardware_concurrency() > 1) {
            EXPECT_NE(thereOn, hereOn);
        }
    }
    bool hereRan = false;
    // The exception has to reach the caller even when thrown on the other thread, and only after
    // the second part has run.
    EXPECT_THROW(runBeside([] { throw std::runtime_error("there"); }, [&] { hereRan = true; }), std::runtime_error);
    EXPECT_TRUE(hereRan);
    bool thereRan = false;
    EXPECT_THROW(runBeside([&] { thereRan = true; }, [] { throw std::logic_error("here"); }), std::logic_error);
    EXPECT_TRUE(thereRan);
    // Still serving after the failures.
    int parts = 0;
    runBeside([&] { ++parts; }, [&] { ++parts; });
    EXPECT_EQ(parts, 2);
}

TEST(SpareCore, CallersAtOnceEachGetTheirHalvesDone) {
    constexpr int kCallers = 4;
    constexpr std::size_t kCount = 10000;
    // Each caller has a row of its own and its halves do not overlap, so the counters need no
    // lock.
    std::vector<std::vector<int>> seen(kCallers, std::vector<int>(kCount, 0));
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            // Each round splits 10000 elements at 3333 and adds one to each, so 50 rounds must
            // leave exactly 50; a skipped or repeated range would show.
            for (int round = 0; round < 50; ++round)
                inTwoHalves(kCount / 3, kCount, [&](std::size_t from, std::size_t to) {
                    for (std::size_t i = from; i < to; ++i) ++seen[c][i];
                });
        });
    for (std::thread& caller : callers) caller.join();
    for (int c = 0; c < kCallers; ++c)
        for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(seen[c][i], 50) << c << " " << i;
    std::atomic<int> whole{0};
    // Split at zero, the first half is empty. One call over 0 to 7 adds 7 + 1 = 8; an extra call
    // for the empty half would make it 9.
    inTwoHalves(0, 7, [&](std::size_t from, std::size_t to) { whole += static_cast<int>(to - from) + (from == 0); });
    EXPECT_EQ(whole.load(), 8);  // one call over everything
}
