// TEMPORARY stand-in for the scan branch's worker; deleted once it is merged.
#include <filesystem>
#include <thread>

#include "catalog/scan.h"
#include "catalog/scan_worker_win.h"
#include "common/app_messages.h"
#include "common/post_result_win.h"

namespace {
namespace fs = std::filesystem;

// Both scans share this loop and differ only in the iterator type, which decides whether
// subfolders are entered. Files whose extension classifies as Other are dropped.
template <class Iterator>
std::vector<MediaEntry> listMedia(const std::wstring& folder) {
    std::vector<MediaEntry> out;
    std::error_code ec;
    // With an error code in place of an exception, a missing or unreadable folder gives an empty
    // list.
    if (!fs::is_directory(folder, ec)) return out;
    Iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // An error while stepping ends the walk but keeps the entries found so far.
    for (; !ec && it != Iterator(); it.increment(ec)) {
        // Kept apart from ec, so that trouble with one entry does not end the loop.
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        MediaEntry e;
        e.path = it->path().wstring();
        e.name = it->path().filename().wstring();
        e.kind = classifyExtension(extensionOf(e.path));
        if (e.kind == MediaKind::Other) continue;
        e.size = it->file_size(fe);
        e.modified = it->last_write_time(fe).time_since_epoch().count();
        out.push_back(std::move(e));
    }
    return out;
}
}  // namespace

std::vector<MediaEntry> scanFolderFlat(const std::wstring& folder) {
    return listMedia<fs::directory_iterator>(folder);
}
std::vector<MediaEntry> scanFolderRecursive(const std::wstring& folder) {
    return listMedia<fs::recursive_directory_iterator>(folder);
}

// Runs on the worker thread. The generation and folder go back with the entries, so a result can
// be matched to its request.
void runScanWorker(std::unique_ptr<ScanRequest> request) {
    auto result = std::make_unique<ScanResult>();
    result->generation = request->generation;
    result->folder = request->folder;
    try {
        result->entries = request->recursive ? scanFolderRecursive(request->folder) : scanFolderFlat(request->folder);
    } catch (...) {
    }
    // Posted even after an exception, with entries then left empty.
    postResult(request->window, WM_APP_SCAN_DONE, std::move(result));
}

// On false no worker runs, so no WM_APP_SCAN_DONE follows for this request.
bool startScanWorker(std::unique_ptr<ScanRequest> request) {
    try {
        // The thread owns the request; mutable lets the lambda move it on.
        std::thread([r = std::move(request)]() mutable { runScanWorker(std::move(r)); }).detach();
        return true;
    } catch (...) {
        return false;
    }
}
