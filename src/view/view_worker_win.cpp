#include "view/view_worker_win.h"

#include "common/app_messages.h"
#include "common/background_priority.h"
#include "common/worker_start_win.h"

void runViewWorker(std::unique_ptr<ViewRequest> request) {
    if (!request) return;
    std::unique_ptr<ViewResult> result =
        newWorkerResult<ViewResult>([&](ViewResult& r) { r.generation = request->generation; });
    const HWND window = request->window;
    // The request, and the keys it shares, goes before the result is handled.
    auto build = [request = std::move(request)](ViewResult& r) {
        const std::atomic<std::uint64_t>* newest = request->newestGeneration.get();
        const std::uint64_t generation = request->generation;
        // Asked now and then through the build: also where the build gives way to the window.
        auto stale = [newest, generation] {
            giveWayToUserInterface();
            return newest && newest->load(std::memory_order_relaxed) != generation;
        };
        r.view = runViewJob(request->job, stale);
    };
    // A failed build: the receiver shows an empty view rather than none.
    deliverWorkerResult(window, WM_APP_VIEW_READY, std::move(result), std::move(build),
                        [](ViewResult& r) { r.view = BuiltView{}; });
}

bool startViewWorker(std::unique_ptr<ViewRequest> request) {
    return startWorker(WorkerCom::None,
                       [request = std::move(request)]() mutable { runViewWorker(std::move(request)); });
}
