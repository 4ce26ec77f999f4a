#pragma once
// The view worker: builds one view away from the user-interface thread and posts it to
// the main window. Used when the entries are too many for a rebuild to fit in a message.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "view/view_job.h"

struct ViewRequest {
    HWND window = nullptr;
    std::uint64_t generation = 0;  // the requester's view generation for this build
    ViewJob job;
    // The requester's newest view generation: once it differs, this build is of no use
    // and gives up early. May be empty.
    std::shared_ptr<const std::atomic<std::uint64_t>> newestGeneration;
};

// The payload of WM_APP_VIEW_READY.
struct ViewResult {
    std::uint64_t generation = 0;
    BuiltView view;
};

// The worker's body: builds, then posts WM_APP_VIEW_READY with a heap ViewResult (freed
// here when the post fails). Always posts, even an empty view after a failure.
void runViewWorker(std::unique_ptr<ViewRequest> request);

// Starts runViewWorker on a new detached thread. False when no thread could be started.
bool startViewWorker(std::unique_ptr<ViewRequest> request);
