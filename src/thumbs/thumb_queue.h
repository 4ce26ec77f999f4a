#pragma once
// The thumbnail request queue shared by the user-interface thread and the thumbnail
// worker, and the worker's loop. Everything here is portable: the worker's production
// and delivery come in as functions, so the ordering, the de-duplication, the pacing
// and the stop handshake are the same code natively and on Windows.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "catalog/media_entry.h"

// The edge of a thumbnail in pixels.
constexpr int THUMB_SIZE = 64;

// Whether files of a kind are asked for a thumbnail: a picture, a video's frame, a song's
// cover. The one rule the requests, the counts and the rows' images follow.
inline bool kindHasThumbnail(MediaKind kind) {
    return kind == MediaKind::Image || kind == MediaKind::Video || kind == MediaKind::Audio;
}

struct ThumbRequest {
    std::uint64_t generation = 0;  // thumbGeneration when the request was made
    std::uint64_t entryIndex = 0;  // position of the entry in entries
    std::wstring path;
    MediaKind kind = MediaKind::Other;
    // Asked for ahead of need (a row out of sight), queued at the back; a request for
    // the same path in sight moves it to the front.
    bool background = false;
};

// Shared between the user-interface thread and the workers; every field is guarded by
// thumbMutex.
struct ThumbQueue {
    std::mutex thumbMutex;
    std::condition_variable thumbWake;
    std::deque<ThumbRequest> thumbQueue;            // taken from the front
    std::unordered_set<std::wstring> pendingThumbPaths;  // paths of the queued requests
    bool thumbStop = false;
};

// Queues the request unless its path is already queued (a queued request keeps its
// place). Returns whether it was queued.
bool enqueueThumbRequest(ThumbQueue& queue, ThumbRequest request, bool toFront);
// Moves a background request for the path to the front (its row came into sight).
// Returns whether there was one; a path not queued, or queued in sight, is left alone.
bool promoteThumbRequest(ThumbQueue& queue, const std::wstring& path);
// Empties the queue and the pending paths.
void clearThumbQueue(ThumbQueue& queue);
// Requests still queued.
std::size_t queuedThumbRequests(ThumbQueue& queue);
// Sets the stop flag, empties the queue and wakes the worker.
void requestThumbStop(ThumbQueue& queue);

// How many workers take from the queue: one per core, at most four, two when the
// number of cores is not known.
int thumbWorkerCount(unsigned cores);

// Pause after a delivered thumbnail, by the requests still queued: none above 200,
// 1 ms from 81, 2 ms from 26, else 4 ms.
int pauseAfterDeliveryMs(std::size_t backlog);
// Pause after the n-th production in a row without a bitmap: min(n, 20) ms.
int failureBackoffMs(std::int32_t streak);

struct ThumbWorkerHooks {
    // Produces the request's thumbnail and posts its result on (an empty one when no
    // bitmap came of it); false when no bitmap came of it (a bitmap whose post failed
    // still counts as produced).
    std::function<bool(const ThumbRequest&)> produceAndDeliver;
    std::function<void(int ms)> sleep;
};

// A worker's body: waits for requests, newest first, until the stop flag is set. Any
// number of workers may run it on one queue; each request goes to exactly one of them.
// failureStreak, shared by them, counts productions in a row that gave no bitmap.
void runThumbWorkerLoop(ThumbQueue& queue, std::atomic<std::int32_t>& failureStreak, const ThumbWorkerHooks& hooks);
