#include "catalog/scan_worker_win.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/app_messages.h"
#include "common/post_result_win.h"

namespace {

// Scans take turns at listing. A scan that is no longer the newest gives up at its next
// folder, but the first read of a huge folder cannot be cut short (the system reads the
// whole folder at once), so without turns quick successive selections would each hold a
// folder's worth of listing at the same time. A scan waits for its turn only so long:
// an older one stuck in a slow folder never holds up the newest for more than that.
class ListingTurns {
public:
    // False when the scan became obsolete while it waited.
    bool take(const ScanStop& stop) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, kLongestWait, [&] { return listing_ == 0 || stop.requested(); });
        if (stop.requested()) return false;
        ++listing_;
        return true;
    }
    void give() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --listing_;
        }
        changed_.notify_all();
    }

private:
    static constexpr std::chrono::milliseconds kLongestWait{250};
    std::mutex mutex_;
    std::condition_variable changed_;
    int listing_ = 0;
};

ListingTurns& listingTurns() {
    static ListingTurns* turns = new ListingTurns;  // never destroyed: detached workers may outlive main
    return *turns;
}

}  // namespace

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
    const ScanStop stop{request->newestGeneration.get(), request->generation};
    if (listingTurns().take(stop)) {
        try {
            result->entries = request->recursive ? scanFolderRecursive(request->folder, stop)
                                                 : scanFolderFlat(request->folder, stop);
        } catch (...) {
            result->entries.clear();  // a failed walk reports an empty folder
        }
        listingTurns().give();
    }
    if (request->prepare && !stop.requested()) {
        try {
            request->prepare(*result);
        } catch (...) {
            result->prepared.reset();  // the receiver derives what it needs itself
        }
    }
    postResult(request->window, WM_APP_SCAN_DONE, std::move(result));  // frees it when the window is gone
}

namespace {
std::atomic<int> g_running{0};
}

bool startScanWorker(std::unique_ptr<ScanRequest> request) {
    try {
        ++g_running;
        std::thread([owned = std::move(request)]() mutable {
            runScanWorker(std::move(owned));
            --g_running;
        }).detach();
        return true;
    } catch (...) {
        --g_running;
        return false;  // the request went with the thread that never started
    }
}

int runningScanWorkers() { return g_running.load(); }
