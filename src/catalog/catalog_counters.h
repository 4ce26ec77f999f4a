#pragma once
// Counts that only tests and benchmarks read: the scan workers still running, the folder
// paths the folder tree owns, the items it listed. They are kept only while a test has
// installed counters of its own; the program installs none, and carries nothing of them
// but the null pointer.
#include <atomic>
#include <cstddef>

struct CatalogCounters {
    std::atomic<int> runningScanWorkers{0};  // started by startScanWorker, not ended yet
    std::size_t liveFolderItemPaths = 0;     // owned by folder tree items (user-interface thread)
    std::size_t folderTreeItemsListed = 0;   // read from folder listings by the tree
};

// The installed counters, or null. A test installs them before the work it counts starts
// and keeps them until that work ended: a scan worker counts down the counters it started
// with.
inline CatalogCounters*& catalogCounters() {
    static CatalogCounters* installed = nullptr;
    return installed;
}
