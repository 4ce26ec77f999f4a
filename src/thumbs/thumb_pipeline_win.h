#pragma once
// The thumbnail pipeline on Windows: the long-lived worker with its COM apartment,
// the results it posts, the image list of the Icons view and the cache glue.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "catalog/media_entry.h"
#include "common/gdi_owner_win.h"
#include "thumbs/thumb_state.h"

// Payload of WM_APP_THUMB_READY; a result dropped anywhere deletes its bitmap.
struct ThumbResult {
    std::uint64_t generation = 0;
    std::uint64_t entryIndex = 0;
    std::wstring path;
    UniqueGdiObject<HBITMAP> bitmap;
};

// What the worker makes of a request: by kind, the image, video or song-cover producer;
// no bitmap for any other kind. Tests replace it to hold or count productions.
using ThumbProducer = std::function<HBITMAP(const ThumbRequest&)>;
ThumbProducer& thumbProducer();
// How the worker thread is started; tests replace it to run the program without one.
using ThumbWorkerStarter = std::function<bool(ThumbState&, HWND mainWindow)>;
ThumbWorkerStarter& thumbWorkerStarter();

// Starts the worker (at window creation, before any control exists). When it cannot
// start, the program goes on without thumbnails: nothing is ever counted as missing.
void startThumbWorker(ThumbState& thumbs, HWND mainWindow);
// The stop handshake: stop flag, queue emptied, worker woken and joined (it finishes at
// most the file it is producing), then results still queued for the window are freed.
void stopThumbWorker(ThumbState& thumbs, HWND mainWindow);

// Empties the queue; every path may be asked for again.
void clearThumbQueue(ThumbState& thumbs);
// Deletes every cached bitmap and forgets every path and slot.
void clearThumbCache(ThumbState& thumbs);
// An image list for the file list with only the four default icons (64 x 64 cells): a
// new one, unless the list has nothing else yet; every slot is forgotten, the cached
// bitmaps stay.
void createImageList(ThumbState& thumbs, HWND fileList);
// Detaches the image list from the file list and destroys it.
void destroyImageList(ThumbState& thumbs, HWND fileList);

// Whether thumbnails are outstanding or queued: "Cancel thumbs" shows then, in Icons view.
bool thumbnailsOutstanding(ThumbState& thumbs, bool iconView);
// Whether a view still needs a production for this path: the worker runs, and the path
// has neither a slot nor a cached bitmap.
bool thumbnailMissing(const ThumbState& thumbs, const std::wstring& path);
// Queues a request for the entry at the front, unless its path is already queued or
// was asked for under this generation and its result is still to come (a file that gave
// no thumbnail is asked for again only by the next view).
void requestThumbnail(ThumbState& thumbs, std::uint64_t entryIndex, const MediaEntry& entry);
// Queues a request for a row out of sight at the back, behind every row in sight, unless
// its path was asked for under this generation. A later requestThumbnail of the same
// path moves it to the front. Returns whether it was queued.
bool requestThumbnailAhead(ThumbState& thumbs, std::uint64_t entryIndex, const MediaEntry& entry);

// The path's image-list slot, copying its cached bitmap into the image list when it has
// none yet; none when nothing is cached (or the list could not take it).
std::optional<int> ensureImageSlot(ThumbState& thumbs, const std::wstring& path);
// The image a row shows: its thumbnail's slot, else typeIcon.
int rowImage(ThumbState& thumbs, const MediaEntry& entry);
// The icon of a row without a thumbnail: the shell's icon for its file type, added to the
// image list the first time the type is shown; the system's icon for its kind where the
// shell has none.
int typeIcon(ThumbState& thumbs, const MediaEntry& entry);
// Estimated bytes of a bitmap.
std::uint64_t thumbnailCost(HBITMAP bitmap);
// Draws the rows that got their thumbnails since the last call again (see ThumbState).
void redrawWaitingRows(ThumbState& thumbs, HWND fileList);

// WM_APP_THUMB_READY: takes the result; a current one is cached, given its slot, its
// row marked to be drawn again (redrawWaitingRows) and counted. Returns whether it was current (the caller then updates
// the status displays); a stale one is freed with its bitmap.
// Only a row in sight (rowInSight gives the row of an entry shown in sight, or nothing)
// gets its image-list slot here; the others get theirs when they come into sight, so
// results for the rest of the view do not each grow the image list.
using RowInSight = std::function<std::optional<int>(std::uint64_t entryIndex)>;
bool acceptThumbResult(ThumbState& thumbs, LPARAM payload, const RowInSight& rowInSight);
// "Cancel thumbs": a new generation, an empty queue, and the outstanding count given up.
void cancelThumbnails(ThumbState& thumbs);
