#include "catalog/scan_worker_win.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "catalog/catalog_counters.h"
#include "common/app_messages.h"
#include "common/worker_start_win.h"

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
    std::unique_ptr<ScanResult> result = newWorkerResult<ScanResult>([&](ScanResult& r) {
        r.generation = request->generation;
        r.folder = request->folder;
    });
    const HWND window = request->window;
    auto scan = [request = std::move(request)](ScanResult& r) {
        const ScanStop stop{request->newestGeneration.get(), request->generation};
        if (listingTurns().take(stop)) {
            try {
                r.entries = request->recursive ? scanFolderRecursive(request->folder, stop)
                                               : scanFolderFlat(request->folder, stop);
            } catch (...) {
                r.entries.clear();  // a failed walk reports an empty folder
            }
            listingTurns().give();
        }
        if (request->prepare && !stop.requested()) {
            try {
                request->prepare(r);
            } catch (...) {
                r.prepared.reset();  // the receiver derives what it needs itself
            }
        }
    };
    deliverWorkerResult(window, WM_APP_SCAN_DONE, std::move(result), std::move(scan), [](ScanResult& r) {
        r.entries.clear();
        r.prepared.reset();
    });
}

bool startScanWorker(std::unique_ptr<ScanRequest> request) {
    CatalogCounters* counters = catalogCounters();
    if (counters) ++counters->runningScanWorkers;
    const bool started = startWorker(WorkerCom::None, [counters, request = std::move(request)]() mutable {
        runScanWorker(std::move(request));
        if (counters) --counters->runningScanWorkers;
    });
    if (!started && counters) --counters->runningScanWorkers;
    return started;
}
