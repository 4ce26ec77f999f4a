#pragma once
// A second core for short work that a thread is waiting for (the window's thread among
// them): one thread, parked until handed a part of the work. Starting a thread of its own
// for each piece costs milliseconds on some systems (3 to 7 ms under Wine before it runs),
// as much as the half it would take over.
#include <cstddef>
#include <functional>

// Starts the parked thread ahead of its first use; later calls do nothing.
void startSpareCore();

// Runs there on the spare core, standing as the calling thread does (its priority, and
// whether it gives way to the user interface), and here on the calling thread, and
// returns when both are over; both run here, one after the other, when there is one core, when the spare core is
// busy with another caller's part or when it could not start. An exception thrown by
// either is thrown again here once both are over.
void runBeside(const std::function<void()>& there, const std::function<void()>& here);

// Calls work(0, split) and work(split, count), on two cores when it can (runBeside).
template <class Work>
void inTwoHalves(std::size_t split, std::size_t count, Work&& work) {
    if (split == 0 || split >= count) return work(std::size_t{0}, count);
    runBeside([&] { work(std::size_t{0}, split); }, [&] { work(split, count); });
}
