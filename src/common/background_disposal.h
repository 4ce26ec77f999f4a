#pragma once
// Lets go of a large value on a thread of its own. A list of a million entries holds two
// million heap blocks; freeing them takes the better part of a second, which the
// user-interface thread must not spend.
#include <memory>
#include <thread>
#include <utility>

template <class T>
void disposeInBackground(T&& value) {
    auto owned = std::make_unique<std::decay_t<T>>(std::forward<T>(value));
    try {
        std::thread([held = std::move(owned)]() mutable { held.reset(); }).detach();
    } catch (...) {
        // No thread: the value is freed here, on return, as it would have been anyway.
    }
}
