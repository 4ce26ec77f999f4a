#include "common/background_priority.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

// The platform's part (background_priority_win.cpp, background_priority_posix.cpp).
void lowerThreadPriority();
int threadPriority();
void setThreadPriority(int priority);

namespace {

// A message handled longer than this is not waited out: the background goes on beside it.
constexpr std::int64_t kLongestWaitMs = 40;

thread_local bool t_below = false;
thread_local int t_messageDepth = 0;  // on the window's thread: messages inside messages

// When the outermost message being handled began (steady clock, ms); 0 between messages.
std::atomic<std::int64_t> g_messageSince{0};

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count() +
           1;  // never 0, which means no message
}

}  // namespace

void runBelowUserInterface() {
    t_below = true;
    lowerThreadPriority();
}

bool belowUserInterface() { return t_below; }

ThreadStanding currentStanding() { return ThreadStanding{threadPriority(), t_below}; }

void takeStanding(const ThreadStanding& standing) {
    if (standing.priority != threadPriority()) setThreadPriority(standing.priority);
    t_below = standing.below;
}

UserInterfaceMessage::UserInterfaceMessage() {
    if (t_messageDepth++ == 0) g_messageSince.store(nowMs(), std::memory_order_relaxed);
}

UserInterfaceMessage::~UserInterfaceMessage() {
    if (--t_messageDepth == 0) g_messageSince.store(0, std::memory_order_relaxed);
}

void giveWayToUserInterface() {
    if (!t_below) return;
    for (;;) {
        const std::int64_t since = g_messageSince.load(std::memory_order_relaxed);
        if (since == 0 || nowMs() - since >= kLongestWaitMs) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
