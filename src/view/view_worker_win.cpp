#include "view/view_worker_win.h"

#include <thread>

#include "common/app_messages.h"
#include "common/post_result_win.h"

void runViewWorker(std::unique_ptr<ViewRequest> request) {
    if (!request) return;
    std::unique_ptr<ViewResult> result;
    try {
        result = std::make_unique<ViewResult>();
        result->generation = request->generation;
    } catch (...) {
        return;  // out of memory before anything could be done; there is nothing to post
    }
    const std::atomic<std::uint64_t>* newest = request->newestGeneration.get();
    const std::uint64_t generation = request->generation;
    auto stale = [newest, generation] { return newest && newest->load(std::memory_order_relaxed) != generation; };
    try {
        result->view = runViewJob(request->job, stale);
    } catch (...) {
        result->view = BuiltView{};  // the receiver shows an empty view rather than none
    }
    const HWND window = request->window;
    request.reset();  // lets go of the keys before the result is handled
    postResult(window, WM_APP_VIEW_READY, std::move(result));  // frees it when the window is gone
}

bool startViewWorker(std::unique_ptr<ViewRequest> request) {
    try {
        std::thread(runViewWorker, std::move(request)).detach();
        return true;
    } catch (...) {
        return false;
    }
}
