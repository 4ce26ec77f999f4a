#pragma once
// The scan worker thread: lists one folder and posts a ScanResult to the main window.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "catalog/scan.h"

struct ScanRequest {
    HWND window = nullptr;
    std::wstring folder;
    std::uint64_t generation = 0;
    bool recursive = false;
    // The generation of the requester's newest scan, published by the requester: once it
    // differs from generation this scan stops early, frees what it gathered and posts an
    // empty result. Shared, so that it outlives the requester if need be. May be empty.
    std::shared_ptr<const std::atomic<std::uint64_t>> newestGeneration;
    // Optional work on the worker once the folder is listed, such as deriving sort keys
    // from the entries, so the user-interface thread does not pay for it when the
    // result arrives. It may fill result.prepared; if it throws, the entries still go.
    using Preparation = std::function<void(ScanResult& result)>;
    Preparation prepare;
};

// The worker's body: scans, then posts WM_APP_SCAN_DONE with a heap ScanResult
// (freed here when the post fails). Always posts, even after a failure.
void runScanWorker(std::unique_ptr<ScanRequest> request);

// Starts runScanWorker on a new detached thread. False when no thread could be started.
// Counted in the installed catalog counters (catalog_counters.h) until it ends.
bool startScanWorker(std::unique_ptr<ScanRequest> request);
