#pragma once
// How far work on a list of files is ("Reclaim space", moving a selection to the Recycle
// Bin), shared by its worker and the user-interface thread (either may let go of it
// first). Relaxed atomics: the window only shows the count a few times a second, and the
// worker only looks at the flag between files or batches.
#include <atomic>
#include <cstdint>
#include <memory>

struct FileWorkProgress {
    std::atomic<std::uint64_t> filesDone{0};  // files settled, done or left
    std::atomic<bool> cancel{false};          // stop after the file (or batch) at hand
};

// Such work as the window sees it: one at a time; a result of an older generation (the
// window was closed meanwhile) is dropped.
struct FileWork {
    std::uint64_t generation = 0;
    bool running = false;
    std::uint64_t total = 0;  // files the running work settles
    std::shared_ptr<FileWorkProgress> progress;
};

// Marks work on total files as running, with a progress of its own for its worker.
inline std::shared_ptr<FileWorkProgress> beginFileWork(FileWork& work, std::uint64_t total) {
    work.running = true;
    work.total = total;
    work.progress = std::make_shared<FileWorkProgress>();
    return work.progress;
}

// The work ended: its progress is let go (the worker may still hold it).
inline void endFileWork(FileWork& work) {
    work.running = false;
    work.total = 0;
    work.progress.reset();
}

// Files the worker has settled so far.
inline std::uint64_t filesDone(const FileWork& work) {
    return work.progress ? work.progress->filesDone.load(std::memory_order_relaxed) : 0;
}

// The worker stops after the file (or batch) at hand.
inline void cancelFileWork(const FileWork& work) {
    if (work.progress) work.progress->cancel.store(true);
}
