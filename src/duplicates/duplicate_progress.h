#pragma once
// How far a running analysis is, published by the worker and read by the
// user-interface thread without a lock. Relaxed atomics: the reader only shows
// an approximate figure a few times a second, and may see bytesRead a little
// above bytesToRead for a moment (clamp when showing it).
#include <atomic>
#include <cstdint>

struct DuplicateProgress {
    // Set once the size stage has run: the bytes of every file that shares its
    // size with another. It shrinks while the analysis runs by the bytes it
    // finds it need not read (a file that matches no other is read no further),
    // and equals bytesRead when the reading is over. Stays 0 in "Size only".
    std::atomic<std::uint64_t> bytesToRead{0};
    std::atomic<std::uint64_t> bytesRead{0};  // grows while files are read
    // Similar pictures: the pictures to hash, set once they are known, and those done.
    std::atomic<std::uint64_t> picturesToHash{0};
    std::atomic<std::uint64_t> picturesHashed{0};
};
