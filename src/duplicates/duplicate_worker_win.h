#pragma once
// The duplicate analysis worker: one detached thread per analysis, posting
// WM_APP_DUPLICATES_DONE with a heap DuplicateDone to the main window.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/duplicate_progress.h"
#include "duplicates/duplicate_state.h"
#include "duplicates/kept_entries.h"
#include "duplicates/similar_analysis.h"

struct DuplicateJob {
    HWND window = nullptr;
    std::uint64_t generation = 0;
    DuplicateMode mode = DuplicateMode::SizeOnly;
    // The entries as they were at the start, shared with the window, which changes its
    // own list only into a copy of its own while this one is held.
    std::shared_ptr<const std::vector<MediaEntry>> entries;
    std::uint64_t minSize = 0;
    std::shared_ptr<DuplicateProgress> progress;  // optional; the worker publishes its reading into it
    PictureHasher hashPicture;  // similar pictures: how a picture file becomes its hash
    // While the groups list shows only the groups with a kept copy and their flags are not
    // known: the keep folders and the entries' version to work them out for, beside the
    // analysis, rather than on the window's thread when the result arrives.
    std::optional<KeepFolders> keptCopiesFor;
    std::uint64_t entriesVersion = 0;
};

struct DuplicateDone {
    std::uint64_t generation = 0;
    DuplicateMode mode = DuplicateMode::SizeOnly;
    DuplicateResult result;
    PreparedPanel panel;  // what the panel takes from the result (preparePanel)
    KeptEntries kept;     // for keptCopiesFor, when the job asked
};

// The thread's body: analyses the job's entries and posts the result; a failed
// analysis posts an empty result; a failed post frees the payload.
void runDuplicateWorker(std::unique_ptr<DuplicateJob> job);

// Starts runDuplicateWorker on a detached thread; false when no thread could be started.
bool startDuplicateWorker(std::unique_ptr<DuplicateJob> job);
