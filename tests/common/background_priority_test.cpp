// Giving way to the user interface: a background thread waits while the window's thread
// handles a message, only as long as a message may fairly take, and other threads (the
// window's own among them) never wait.
#include "common/background_priority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "common/spare_core.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// How long a thread standing below the user interface (or not) waits in one call.
double waitedOn(bool below) {
    double waited = -1;
    std::thread([&] {
        if (below) runBelowUserInterface();
        const Clock::time_point start = Clock::now();
        giveWayToUserInterface();
        waited = msSince(start);
    }).join();
    return waited;
}

}  // namespace

TEST(GiveWay, WaitsForTheMessageOnlyOnBackgroundThreads) {
    EXPECT_LT(waitedOn(true), 20.0);  // no message being handled
    {
        const UserInterfaceMessage handling;
        EXPECT_LT(waitedOn(false), 20.0);
        const Clock::time_point start = Clock::now();
        giveWayToUserInterface();  // the window's thread itself
        EXPECT_LT(msSince(start), 20.0);
    }
    // A message that lasts: the background waits until it is over.
    double waited = 0;
    std::optional<UserInterfaceMessage> handling;
    handling.emplace();
    std::thread background([&] {
        runBelowUserInterface();
        const Clock::time_point start = Clock::now();
        giveWayToUserInterface();
        waited = msSince(start);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        const UserInterfaceMessage inner;  // a message inside the message: still the same one
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    handling.reset();
    background.join();
    EXPECT_GE(waited, 10.0);
    EXPECT_LT(waited, 30.0);  // ended with the message, not at the longest wait (40 ms in)
    // A message that takes very long (a dialog's own loop) is not waited out.
    handling.emplace();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_LT(waitedOn(true), 20.0);
}

TEST(GiveWay, TheSpareCoreStandsAsItsCallerDoes) {
    std::atomic<bool> belowThere{true};
    runBeside([&] { belowThere = belowUserInterface(); }, [] {});
    EXPECT_FALSE(belowThere.load());
    std::thread([&] {
        runBelowUserInterface();
        runBeside([&] { belowThere = belowUserInterface(); }, [] {});
    }).join();
    EXPECT_TRUE(belowThere.load() || std::thread::hardware_concurrency() < 2);
    runBeside([&] { belowThere = belowUserInterface(); }, [] {});
    EXPECT_FALSE(belowThere.load());
}
