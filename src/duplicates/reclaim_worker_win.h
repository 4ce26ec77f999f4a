#pragma once
// "Reclaim space" on a worker thread of its own: every file marked DELETE is proved,
// right before it is touched, to still be a copy of the file its group keeps, and only
// then moved to the Recycle Bin, replaced with a hard link to the kept file, deleted, or
// moved into a folder.
// The result is posted as WM_APP_RECLAIM_DONE with a heap ReclaimDone.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/file_work.h"
#include "duplicates/move_file_win.h"
#include "duplicates/reclaim_plan.h"

struct ReclaimJob {
    HWND window = nullptr;
    std::uint64_t generation = 0;
    ReclaimMethod method = ReclaimMethod::RecycleBin;
    std::vector<ReclaimItem> items;
    // Whether each file must still be equal, byte for byte, to the kept file. Groups of
    // equal files prove it; the size and last-write time are checked in every case.
    bool compareBytes = true;
    // The keep folders when the work started: no file below one is touched.
    KeepFolders keepFolders;
    std::shared_ptr<FileWorkProgress> progress;
    // Move to a folder: the folder the files go to, each under its path below the
    // scanned folder.
    std::wstring moveTarget;
    std::wstring scanRoot;
    MoveOptions moveOptions;
    // For tests: runs on the worker for each file that passed its checks, before it is
    // touched.
    std::function<void(const ReclaimItem&)> afterCheck;
    // For tests: runs right after a file was replaced with a link, before the link is
    // confirmed.
    std::function<void(const ReclaimItem&)> afterReplace;
};

// What became of one item of the job.
struct ReclaimFileOutcome {
    std::size_t item = 0;       // index into the job's items
    bool done = false;          // recycled, replaced with a link, or deleted: confirmed
    std::uint64_t freed = 0;    // bytes the file system confirmed given back
    std::wstring reason;        // why the file was left, when not done
};

struct ReclaimDone {
    std::uint64_t generation = 0;
    ReclaimMethod method = ReclaimMethod::RecycleBin;
    std::wstring moveTarget;                    // the job's, for the report
    std::vector<ReclaimItem> items;             // the job's items, handed back
    std::vector<ReclaimFileOutcome> outcomes;   // one per item reached, in the items' order
    bool cancelled = false;                     // stopped before the last item
};

// The thread's body. Always posts a result, even an empty one.
void runReclaimWorker(std::unique_ptr<ReclaimJob> job);

// Starts runReclaimWorker on a detached thread; false when no thread could be started.
bool startReclaimWorker(std::unique_ptr<ReclaimJob> job);
