#pragma once
// How far a running analysis is, published by the worker and read by the
// user-interface thread without a lock. Relaxed atomics: the reader only shows
// an approximate figure a few times a second.
#include <atomic>
#include <cstdint>

struct DuplicateProgress {
    std::atomic<std::uint64_t> bytesToRead{0};  // known once the size stage has run
    std::atomic<std::uint64_t> bytesRead{0};    // grows while files are read
};
