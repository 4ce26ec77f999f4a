#include "duplicates/reclaim_worker_win.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/app_messages.h"
#include "common/recycle_bin_win.h"
#include "common/unique_handle_win.h"
#include "common/worker_start_win.h"
#include "duplicates/file_checks_win.h"
#include "duplicates/move_file_win.h"
#include "duplicates/move_target.h"

namespace {

// What the checks found: a reason to leave the file, or the facts the action needs.
struct Checked {
    std::optional<std::wstring> leave;
    // The file had no other name: removing it frees its bytes. (A file that is already
    // another name of the kept file has two, so it frees nothing, rightly.)
    bool onlyName = true;
    // Recycle Bin: the file, held open against writers until its batch has gone to the
    // shell, so that what was proved is what is recycled.
    UniqueFileHandle held;
};

// Everything that must hold right before the file is touched.
Checked check(const ReclaimItem& item, const ReclaimJob& job, CompareBuffers& buffers) {
    Checked c;
    if (const wchar_t* reason = reasonToLeaveByPath(item, job.keepFolders)) {
        c.leave = reason;
        return c;
    }
    const OpenedFile kept = openFile(item.kept.path, GENERIC_READ);
    if (!kept.handle || !asAnalysed(kept, item.kept)) {
        c.leave = kReasonKeptChanged;
        return c;
    }
    // A file waiting for its batch is held without sharing writes; the other methods act
    // at once.
    const bool hold = job.method == ReclaimMethod::RecycleBin;
    OpenedFile file = openFile(item.file.path, GENERIC_READ | DELETE,
                               hold ? FILE_SHARE_READ | FILE_SHARE_DELETE : kShareAll);
    if (!file.handle) {
        c.leave = notFound(file.error) ? std::wstring(kReasonChanged) : systemReason(file.error);
        return c;
    }
    if (!asAnalysed(file, item.file)) {
        c.leave = kReasonChanged;
        return c;
    }
    // Two volumes show when the link is made (ERROR_NOT_SAME_DEVICE).
    c.onlyName = file.links <= 1;
    if (job.compareBytes) c.leave = differenceOf(file.handle.get(), kept.handle.get(), item.file.size, buffers);
    if (hold && !c.leave) c.held = std::move(file.handle);
    return c;
}

std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// A link to the kept file under a name of its own in the file's folder, then moved over
// the file in one replacing rename: the file's path never stands empty, and a failure
// leaves the file as it was.
ReclaimFileOutcome replaceWithLink(const ReclaimItem& item, const Checked& checked, const ReclaimJob& job) {
    ReclaimFileOutcome outcome;
    const std::wstring folder = folderOf(item.file.path);
    static std::atomic<std::uint64_t> counter{0};
    std::wstring link;
    DWORD error = ERROR_ALREADY_EXISTS;
    for (int attempt = 0; attempt < 16 && error == ERROR_ALREADY_EXISTS; ++attempt) {
        link = folder + L"\\~orvane-link-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(counter.fetch_add(1)) + L".tmp";
        error = CreateHardLinkW(systemPath(link).c_str(), systemPath(item.kept.path).c_str(), nullptr)
                    ? 0
                    : GetLastError();
    }
    if (error != 0) {
        outcome.reason = error == ERROR_NOT_SAME_DEVICE ? std::wstring(kReasonOtherVolume) : systemReason(error);
        return outcome;
    }
    if (!MoveFileExW(systemPath(link).c_str(), systemPath(item.file.path).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
        outcome.reason = systemReason(GetLastError());
        if (!DeleteFileW(systemPath(link).c_str()))
            outcome.reason += L"; the temporary link " + link + L" could not be removed: " +
                              systemReason(GetLastError());
        return outcome;
    }
    if (job.afterReplace) job.afterReplace(item);
    // Proved by the file system: the path now names a file of several names, the link
    // just made to the kept file. The file was replaced either way: the report says so.
    const OpenedFile now = openFile(item.file.path, 0);
    if (!now.handle || now.links < 2) {
        outcome.reason = kReasonReplacedUnconfirmed;
        return outcome;
    }
    outcome.done = true;
    outcome.freed = checked.onlyName ? item.file.size : 0;
    return outcome;
}

// Into the target folder under the file's path below the scanned folder.
ReclaimFileOutcome moveAway(const ReclaimItem& item, const ReclaimJob& job, CompareBuffers& buffers) {
    ReclaimFileOutcome outcome;
    const std::wstring below = pathBelowRoot(item.file.path, job.scanRoot);
    const std::size_t slash = below.find_last_of(L'\\');
    std::wstring folder = job.moveTarget;
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (slash != std::wstring::npos) folder += L"\\" + below.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? below : below.substr(slash + 1);
    // The target was no keep folder when it was chosen; one added since, or one below the
    // target, must not receive copies.
    if (keepFolderHolding(job.keepFolders, folder)) {
        outcome.reason = kReasonTargetInKeepFolder;
        return outcome;
    }
    const MoveOutcome moved = moveIntoFolder(item.file, folder, name, job.moveOptions, buffers);
    outcome.done = moved.moved;
    outcome.freed = moved.moved ? item.file.size : 0;
    outcome.reason = moved.reason;
    return outcome;
}

ReclaimFileOutcome deleteForGood(const ReclaimItem& item, const Checked& checked) {
    ReclaimFileOutcome outcome;
    if (!DeleteFileW(systemPath(item.file.path).c_str())) {
        outcome.reason = systemReason(GetLastError());
        return outcome;
    }
    outcome.done = true;
    outcome.freed = checked.onlyName ? item.file.size : 0;
    return outcome;
}

class ReclaimRun {
public:
    // The items are the result's: the job's were handed over to it.
    ReclaimRun(const ReclaimJob& job, ReclaimDone& done) : job_(job), items_(done.items), done_(done) {}

    void run() {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (cancelled()) {
                done_.cancelled = true;
                break;
            }
            settle(i);
        }
        flushBatch();
    }

private:
    bool cancelled() const { return job_.progress && job_.progress->cancel.load(std::memory_order_relaxed); }

    void settled(std::size_t count) {
        if (job_.progress) job_.progress->filesDone.fetch_add(count, std::memory_order_relaxed);
    }

    void record(std::size_t index, ReclaimFileOutcome outcome) {
        outcome.item = index;
        done_.outcomes.push_back(std::move(outcome));
        settled(1);
    }

    void settle(std::size_t index) {
        const ReclaimItem& item = items_[index];
        Checked checked = check(item, job_, buffers_);
        if (checked.leave) {
            ReclaimFileOutcome left;
            left.reason = *checked.leave;
            return record(index, std::move(left));
        }
        if (job_.afterCheck) job_.afterCheck(item);
        switch (job_.method) {
        case ReclaimMethod::HardLink: return record(index, replaceWithLink(item, checked, job_));
        case ReclaimMethod::DeletePermanently: return record(index, deleteForGood(item, checked));
        case ReclaimMethod::MoveToFolder: return record(index, moveAway(item, job_, buffers_));
        default:
            batch_.push_back(Waiting{index, checked.onlyName, std::move(checked.held)});
            if (batch_.size() >= kRecycleBatch) flushBatch();
            return;
        }
    }

    void flushBatch() {
        if (batch_.empty()) return;
        std::vector<std::wstring> paths;
        paths.reserve(batch_.size());
        for (const Waiting& waiting : batch_) paths.push_back(items_[waiting.index].file.path);
        const std::vector<RecycleOutcome> recycled = recycleFiles(paths, true);  // the checks opened each for deletion
        for (std::size_t k = 0; k < batch_.size(); ++k) {
            const std::size_t index = batch_[k].index;
            const bool onlyName = batch_[k].onlyName;
            ReclaimFileOutcome outcome;
            outcome.done = k < recycled.size() && recycled[k].recycled;
            if (outcome.done)
                outcome.freed = onlyName ? items_[index].file.size : 0;
            else
                outcome.reason = k < recycled.size() ? recycled[k].reason : std::wstring(kReasonChanged);
            record(index, std::move(outcome));
        }
        batch_.clear();
    }

    const ReclaimJob& job_;
    const std::vector<ReclaimItem>& items_;
    ReclaimDone& done_;
    CompareBuffers buffers_;
    // A checked file waiting for the shell.
    struct Waiting {
        std::size_t index;
        bool onlyName;
        UniqueFileHandle held;
    };
    std::vector<Waiting> batch_;
};

}  // namespace

void runReclaimWorker(std::unique_ptr<ReclaimJob> job) {
    if (!job) return;
    std::unique_ptr<ReclaimDone> done = newWorkerResult<ReclaimDone>([&](ReclaimDone& d) {
        d.generation = job->generation;
        d.method = job->method;
        d.moveTarget = job->moveTarget;
    });
    const HWND window = job->window;
    // The items go into the result first: they are handed back however the run ends.
    auto reclaim = [job = std::move(job)](ReclaimDone& d) {
        d.items = std::move(job->items);
        d.outcomes.reserve(d.items.size());
        ReclaimRun(*job, d).run();
    };
    // Whatever was settled before a failure is reported; the rest was not touched.
    deliverWorkerResult(window, WM_APP_RECLAIM_DONE, std::move(done), std::move(reclaim),
                        [](ReclaimDone& d) { d.cancelled = d.outcomes.size() < d.items.size(); });
}

bool startReclaimWorker(std::unique_ptr<ReclaimJob> job) {
    // COM for the whole run: the Recycle Bin's shell calls then find it set up, instead
    // of setting it up and tearing it down for every batch.
    return startWorker(WorkerCom::SingleThreaded,
                       [job = std::move(job)]() mutable { runReclaimWorker(std::move(job)); });
}
