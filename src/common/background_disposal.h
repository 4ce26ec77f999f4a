#pragma once
// Lets go of a large value on a thread of its own. A list of a million entries holds two
// million heap blocks; freeing them takes the better part of a second, which the
// user-interface thread must not spend. One thread does it for every caller: starting a
// thread per value cost milliseconds of the caller's own time (more so under Wine).
#include <memory>
#include <utility>

// What the disposal thread frees: anything, through its destructor.
struct Disposable {
    virtual ~Disposable() = default;
};

// Hands the value to the disposal thread, started on first use; without a thread to be
// had it is freed right here, as it would have been anyway.
void disposeLater(std::unique_ptr<Disposable> value);
// Starts the disposal thread ahead of its first use, so that no later caller waits for it.
void startBackgroundDisposal();

template <class T>
void disposeInBackground(T&& value) {
    struct Held final : Disposable {
        explicit Held(std::decay_t<T>&& v) : value(std::move(v)) {}
        std::decay_t<T> value;
    };
    disposeLater(std::make_unique<Held>(std::decay_t<T>(std::forward<T>(value))));
}
