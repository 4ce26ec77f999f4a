#pragma once
// How far "Reclaim space" is, shared by its worker and the user-interface thread
// (either may let go of it first). Relaxed atomics: the window only shows the count a
// few times a second, and the worker only looks at the flag between files.
#include <atomic>
#include <cstdint>

struct ReclaimProgress {
    std::atomic<std::uint64_t> filesDone{0};  // files settled, done or left
    std::atomic<bool> cancel{false};          // stop after the file (or batch) at hand
};
