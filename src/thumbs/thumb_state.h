#pragma once
// The thumbnail pipeline's part of the application state, as far as the shell
// touches it already. The queue, cache and worker fields join with the
// thumbnail pipeline.
#include <atomic>
#include <cstdint>

struct ThumbState {
    std::uint64_t thumbGeneration = 0;  // generation of thumbnail requests
    std::int32_t thumbsRequested = 0;   // thumbnails the current view needs
    std::int32_t thumbsDone = 0;        // thumbnails accepted since the last refresh
    std::atomic<std::int32_t> thumbFailureStreak{0};  // written by the worker
};
