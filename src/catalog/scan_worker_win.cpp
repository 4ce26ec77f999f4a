#include "catalog/scan_worker_win.h"

#include <thread>

#include "common/app_messages.h"
#include "common/post_result_win.h"

void runScanWorker(std::unique_ptr<ScanRequest> request) {
    if (!request) return;
    // The result exists before the scan starts, so whatever happens during the walk
    // there is something to post and the window leaves its scanning state.
    std::unique_ptr<ScanResult> result;
    try {
        result = std::make_unique<ScanResult>();
        result->generation = request->generation;
        result->folder = request->folder;
    } catch (...) {
        return;  // out of memory before anything could be done; there is nothing to post
    }
    try {
        result->entries = request->recursive ? scanFolderRecursive(request->folder) : scanFolderFlat(request->folder);
    } catch (...) {
        result->entries.clear();  // a failed walk reports an empty folder
    }
    postResult(request->window, WM_APP_SCAN_DONE, std::move(result));  // frees it when the window is gone
}

bool startScanWorker(std::unique_ptr<ScanRequest> request) {
    try {
        std::thread(runScanWorker, std::move(request)).detach();
        return true;
    } catch (...) {
        return false;  // the request went with the thread that never started
    }
}
