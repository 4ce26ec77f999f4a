#pragma once
// Works out which entries lie below the keep folders (keptEntriesOf) on a thread of its
// own and posts WM_APP_KEPT_ENTRIES with a heap KeptEntriesDone to the main window: over a
// million entries that is more path comparisons than a message may take.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/kept_entries.h"
#include "duplicates/keep_folders.h"

struct KeptEntriesJob {
    HWND window = nullptr;
    std::uint64_t generation = 0;  // the requester's, to drop a result nobody waits for
    // The entries as they are now, shared with the window (which changes its own list
    // only into a copy while this one is held).
    std::shared_ptr<const std::vector<MediaEntry>> entries;
    std::uint64_t entriesVersion = 0;
    KeepFolders keep;
};

struct KeptEntriesDone {
    std::uint64_t generation = 0;
    KeptEntries kept;  // not known after a failure
};

// The thread's body: always posts, a result that is not known after a failure.
void runKeptEntriesWorker(std::unique_ptr<KeptEntriesJob> job);

// Starts runKeptEntriesWorker on a detached thread; false when no thread could be started.
bool startKeptEntriesWorker(std::unique_ptr<KeptEntriesJob> job);
