#pragma once
// Threads kept waiting between the workers they run. Under Wine a new thread starts 3 to
// 7 ms after it is asked for and costs 1 to 4 ms more to end, on every view build, scan
// and analysis; a parked thread picks its next job up at once.
#include <memory>
#include <utility>

// A job of any callable, movable only (a worker's job holds its request and result).
class ParkedJob {
public:
    ParkedJob() = default;
    template <class F>
    explicit ParkedJob(F f) : held_(std::make_unique<Held<F>>(std::move(f))) {}
    void operator()() { held_->run(); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void run() = 0;
    };
    template <class F>
    struct Held final : Base {
        explicit Held(F f) : f(std::move(f)) {}
        void run() override { f(); }
        F f;
    };
    std::unique_ptr<Base> held_;
};

// How many threads at most stay parked once their job is over; more end.
constexpr int kMostParkedThreads = 4;

// Runs job on a parked thread, or on a new one when none waits (it parks afterwards).
// Whatever job throws stops at the thread's boundary. False when no thread could be
// started: job, with what it holds, is then destroyed here.
bool runOnParkedThread(ParkedJob job) noexcept;

// How many threads are parked now (for tests).
int parkedThreadCount();
