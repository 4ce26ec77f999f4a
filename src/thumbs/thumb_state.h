#pragma once
// The thumbnail pipeline's part of the application state: the request queue shared
// with the worker, the worker itself, the cache with the image list's slots, and the
// counters the status bar shows. Only the queue (under its mutex) and the failure
// streak are touched by the workers; everything else belongs to the user-interface thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "thumbs/owned_handle.h"
#include "thumbs/thumb_cache.h"
#include "thumbs/thumb_queue.h"

struct ThumbState {
    std::uint64_t thumbGeneration = 0;  // generation of thumbnail requests
    std::int32_t thumbsRequested = 0;   // thumbnails the current view needs
    std::int32_t thumbsDone = 0;        // thumbnails accepted since the last refresh
    std::vector<std::thread> thumbWorkers;  // all take from the one queue; joined at window destruction
    bool workerRunning = false;             // false when no worker could be started
    ThumbQueue queue;
    std::atomic<std::int32_t> thumbFailureStreak{0};  // written by the workers
    // Paths asked for under the current generation whose result has not come in: not
    // asked for again while their production is under way or its result is in the
    // message queue. Emptied with the queue.
    std::unordered_set<std::wstring> requestedPaths;
    // "Cancel thumbs" stops the rest of the view from being asked for until the next view.
    bool restOfViewCancelled = false;
    // Rows in sight given their thumbnail since the list was last drawn again: drawn
    // together, so that thumbnails arriving every few milliseconds do not each cost a
    // paint of the list. -1 when there are none.
    std::int32_t redrawFirst = -1;
    std::int32_t redrawLast = -1;
    // The status displays wait for a timer to catch up with the counters.
    bool displaysPending = false;

    ThumbCache cache;
    OwnedHandle imageList = noHandle();  // the Icons view's image list (HIMAGELIST)
    // The image list's slots of the icons of rows without a thumbnail: the shell's icon of
    // each file type met so far (by lower-case extension), and the system's icons for a
    // kind whose types the shell has none for.
    std::unordered_map<std::wstring, std::int32_t> typeIconSlots;
    std::int32_t iconOther = 0;
    std::int32_t iconImage = 0;
    std::int32_t iconVideo = 0;
    std::int32_t iconAudio = 0;
};
