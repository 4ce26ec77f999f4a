#include "thumbs/thumb_pipeline_win.h"

#include <algorithm>
#include <commctrl.h>
#include <objbase.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/app_messages.h"
#include "common/background_priority.h"
#include "common/post_result_win.h"
#include "thumbs/thumb_producers_win.h"
#include "thumbs/type_icons_win.h"
#include "view/text.h"

namespace {

void deleteBitmap(void* bitmap) { DeleteObject(static_cast<HBITMAP>(bitmap)); }
void destroyImageListHandle(void* list) { ImageList_Destroy(static_cast<HIMAGELIST>(list)); }

HIMAGELIST imageListOf(const ThumbState& thumbs) { return static_cast<HIMAGELIST>(thumbs.imageList.get()); }

HBITMAP produceByKind(const ThumbRequest& request) {
    switch (request.kind) {
    case MediaKind::Image: return makeImageThumbnail(request.path, THUMB_SIZE);
    case MediaKind::Video: return makeVideoThumbnail(request.path, THUMB_SIZE);
    case MediaKind::Audio: return makeCoverThumbnail(request.path, THUMB_SIZE);
    default: return nullptr;  // counts as a failed production
    }
}

void runThumbWorker(HWND mainWindow, ThumbState* thumbs) {
    runBelowUserInterface();
    // The video producer uses shell objects: the worker is an apartment of its own.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try {
        ThumbWorkerHooks hooks;
        const ThumbProducer produce = thumbProducer();
        hooks.produceAndDeliver = [&](const ThumbRequest& request) {
            giveWayToUserInterface();  // a paint or a scroll of the list goes first
            UniqueGdiObject<HBITMAP> bitmap;
            try {
                bitmap = UniqueGdiObject<HBITMAP>(produce(request));
            } catch (...) {
                // A production that threw is a failed one; its result still goes back.
            }
            const bool produced = static_cast<bool>(bitmap);
            // Every request gets its result, an empty one when no bitmap came of it, so
            // that the view counts the file as done and its progress reaches the end.
            auto result = std::make_unique<ThumbResult>();
            result->generation = request.generation;
            result->entryIndex = request.entryIndex;
            result->path = request.path;
            result->bitmap = std::move(bitmap);
            postResult(mainWindow, WM_APP_THUMB_READY, std::move(result));  // freed here if the window is gone
            return produced;
        };
        hooks.sleep = [](int ms) { Sleep(static_cast<DWORD>(ms)); };
        runThumbWorkerLoop(thumbs->queue, thumbs->thumbFailureStreak, hooks);
    } catch (...) {
        // Nothing leaves the thread; the window goes on without further thumbnails.
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

bool startWorkerThreads(ThumbState& thumbs, HWND mainWindow) {
    const int count = thumbWorkerCount(std::thread::hardware_concurrency());
    for (int i = 0; i < count; ++i) {
        try {
            thumbs.thumbWorkers.emplace_back(runThumbWorker, mainWindow, &thumbs);
        } catch (...) {
            break;  // as many as could be started
        }
    }
    return !thumbs.thumbWorkers.empty();
}

}  // namespace

ThumbProducer& thumbProducer() {
    static ThumbProducer producer = produceByKind;
    return producer;
}

ThumbWorkerStarter& thumbWorkerStarter() {
    static ThumbWorkerStarter starter = startWorkerThreads;
    return starter;
}

void startThumbWorker(ThumbState& thumbs, HWND mainWindow) {
    thumbs.workerRunning = thumbWorkerStarter()(thumbs, mainWindow);
}

void stopThumbWorker(ThumbState& thumbs, HWND mainWindow) {
    requestThumbStop(thumbs.queue);
    for (std::thread& worker : thumbs.thumbWorkers)
        if (worker.joinable()) worker.join();
    thumbs.thumbWorkers.clear();
    thumbs.workerRunning = false;
    // Results the worker posted before it stopped would die with the window unopened.
    MSG msg;
    while (mainWindow && PeekMessageW(&msg, mainWindow, WM_APP_THUMB_READY, WM_APP_THUMB_READY, PM_REMOVE))
        takePostedResult<ThumbResult>(msg.lParam);
}

void clearThumbQueue(ThumbState& thumbs) {
    clearThumbQueue(thumbs.queue);
    thumbs.requestedPaths.clear();
}

void clearThumbCache(ThumbState& thumbs) { clearThumbCache(thumbs.cache); }

constexpr int kImageListGrowth = 256;

void createImageList(ThumbState& thumbs, HWND fileList) {
    forgetImageSlots(thumbs.cache);
    thumbs.typeIconSlots.clear();
    // A list that holds only the four icons (nothing was shown in the Icons view) is kept:
    // a new one costs 8 to 20 ms under Wine, in the message that starts a scan.
    if (thumbs.imageList && ImageList_GetImageCount(static_cast<HIMAGELIST>(thumbs.imageList.get())) == 4) return;
    thumbs.iconOther = thumbs.iconImage = thumbs.iconVideo = thumbs.iconAudio = 0;
    // The list grows 256 images at a time: each growth copies every image it holds, so
    // growing by a few made each page of newly shown thumbnails copy the whole list a
    // dozen times (125 ms in one scroll message at 1,800 thumbnails; 4 MiB a step now).
    HIMAGELIST list = ImageList_Create(THUMB_SIZE, THUMB_SIZE, ILC_COLOR32 | ILC_MASK, 4, kImageListGrowth);
    if (fileList) ListView_SetImageList(fileList, list, LVSIL_NORMAL);  // the old list is ours to destroy
    thumbs.imageList = list ? OwnedHandle(list, destroyImageListHandle) : noHandle();
    if (!list) return;
    thumbs.iconOther = ImageList_ReplaceIcon(list, -1, LoadIconW(nullptr, IDI_APPLICATION));
    thumbs.iconImage = ImageList_ReplaceIcon(list, -1, LoadIconW(nullptr, IDI_INFORMATION));
    thumbs.iconVideo = ImageList_ReplaceIcon(list, -1, LoadIconW(nullptr, IDI_SHIELD));
    thumbs.iconAudio = ImageList_ReplaceIcon(list, -1, LoadIconW(nullptr, IDI_WARNING));
}

void destroyImageList(ThumbState& thumbs, HWND fileList) {
    // Without LVS_SHAREIMAGELISTS the control would destroy an attached list itself.
    if (fileList) ListView_SetImageList(fileList, nullptr, LVSIL_NORMAL);
    thumbs.imageList.reset();
    forgetImageSlots(thumbs.cache);
}

bool thumbnailsOutstanding(ThumbState& thumbs, bool iconView) {
    if (!iconView) return false;
    return thumbs.thumbsDone < thumbs.thumbsRequested || queuedThumbRequests(thumbs.queue) > 0;
}

bool thumbnailMissing(const ThumbState& thumbs, const std::wstring& path) {
    return thumbs.workerRunning && thumbnailMissing(thumbs.cache, path);
}

void requestThumbnail(ThumbState& thumbs, std::uint64_t entryIndex, const MediaEntry& entry) {
    if (!thumbs.workerRunning) return;
    if (thumbs.requestedPaths.count(entry.path) != 0) {
        // Asked for already: if it still waits at the back, it moves to the front.
        promoteThumbRequest(thumbs.queue, entry.path);
        return;
    }
    if (enqueueThumbRequest(thumbs.queue, ThumbRequest{thumbs.thumbGeneration, entryIndex, entry.path, entry.kind}, true))
        thumbs.requestedPaths.insert(entry.path);
}

bool requestThumbnailAhead(ThumbState& thumbs, std::uint64_t entryIndex, const MediaEntry& entry) {
    if (!thumbs.workerRunning || thumbs.requestedPaths.count(entry.path) != 0) return false;
    ThumbRequest request{thumbs.thumbGeneration, entryIndex, entry.path, entry.kind};
    request.background = true;
    if (!enqueueThumbRequest(thumbs.queue, std::move(request), false)) return false;
    thumbs.requestedPaths.insert(entry.path);
    return true;
}

namespace {

// Thumbnails are opaque. A 32-bit image whose alpha bytes are all 255 is drawn by the
// image list with per-pixel blending; with them all 0 the same picture is copied as it
// is (a 32-bit image without alpha counts as opaque), which is much cheaper to paint.
void dropOpaqueAlpha(HBITMAP bitmap) {
    DIBSECTION section{};
    if (GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits ||
        section.dsBm.bmBitsPixel != 32)
        return;
    auto* pixels = static_cast<std::uint8_t*>(section.dsBm.bmBits);
    const std::size_t count = static_cast<std::size_t>(section.dsBm.bmWidthBytes) *
                              static_cast<std::size_t>(std::abs(section.dsBm.bmHeight)) / 4;
    for (std::size_t i = 0; i < count; ++i)
        if (pixels[i * 4 + 3] != 255) return;  // a picture with real alpha keeps it
    for (std::size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 0;
}

}  // namespace

std::optional<int> ensureImageSlot(ThumbState& thumbs, const std::wstring& path) {
    ThumbCache& cache = thumbs.cache;
    if (auto slot = cache.slotByPath.find(path); slot != cache.slotByPath.end()) {
        touchLru(cache, path);
        return slot->second;
    }
    HIMAGELIST list = imageListOf(thumbs);
    auto* bitmap = static_cast<HBITMAP>(cachedBitmap(cache, path));
    if (!bitmap || !list) return std::nullopt;
    dropOpaqueAlpha(bitmap);
    // A bitmap adds as many images as cells fit across it: one narrower than a cell adds
    // none yet answers with the next slot, which the next thumbnail then fills. Only a
    // bitmap that made exactly one image gets a slot.
    const int before = ImageList_GetImageCount(list);
    const int slot = ImageList_Add(list, bitmap, nullptr);  // appends a copy
    if (slot < 0) return std::nullopt;
    if (ImageList_GetImageCount(list) != before + 1 || slot != before) {
        ImageList_SetImageCount(list, static_cast<UINT>(before));
        return std::nullopt;
    }
    cache.slotByPath[path] = slot;
    touchLru(cache, path);
    return slot;
}

namespace {

int kindIcon(const ThumbState& thumbs, MediaKind kind) {
    switch (kind) {
    case MediaKind::Image: return thumbs.iconImage;
    case MediaKind::Video: return thumbs.iconVideo;
    case MediaKind::Audio: return thumbs.iconAudio;
    default: return thumbs.iconOther;
    }
}

}  // namespace

int typeIcon(ThumbState& thumbs, const MediaEntry& entry) {
    std::wstring extension(extensionOf(entry.path));
    for (wchar_t& c : extension) c = foldUnit(c);
    if (const auto found = thumbs.typeIconSlots.find(extension); found != thumbs.typeIconSlots.end())
        return found->second;
    HIMAGELIST list = imageListOf(thumbs);
    HICON icon = list ? shellTypeIcon(extension) : nullptr;
    const int added = icon ? ImageList_ReplaceIcon(list, -1, icon) : -1;
    const int slot = added >= 0 ? added : kindIcon(thumbs, entry.kind);
    if (list) thumbs.typeIconSlots.emplace(std::move(extension), slot);
    return slot;
}

int rowImage(ThumbState& thumbs, const MediaEntry& entry) {
    if (kindHasThumbnail(entry.kind)) {
        auto slot = thumbs.cache.slotByPath.find(entry.path);
        if (slot != thumbs.cache.slotByPath.end()) return slot->second;
    }
    return typeIcon(thumbs, entry);
}

std::uint64_t thumbnailCost(HBITMAP bitmap) {
    BITMAP desc{};
    if (!bitmap || GetObjectW(bitmap, sizeof(desc), &desc) == 0) return thumbnailCostOf(std::nullopt, 0, 0);
    return thumbnailCostOf(desc.bmBitsPixel, desc.bmWidth, std::abs(desc.bmHeight));
}

void redrawWaitingRows(ThumbState& thumbs, HWND fileList) {
    if (thumbs.redrawFirst >= 0 && fileList) ListView_RedrawItems(fileList, thumbs.redrawFirst, thumbs.redrawLast);
    thumbs.redrawFirst = thumbs.redrawLast = -1;
}

bool acceptThumbResult(ThumbState& thumbs, LPARAM payload, const RowInSight& rowInSight) {
    std::unique_ptr<ThumbResult> result = takePostedResult<ThumbResult>(payload);
    if (!result || result->generation != thumbs.thumbGeneration) return false;  // stale: freed with its bitmap
    // A file that gave no thumbnail stays asked for: the next view tries it again.
    if (result->bitmap) thumbs.requestedPaths.erase(result->path);
    if (result->bitmap) {
        const std::uint64_t cost = thumbnailCost(result->bitmap.get());
        storeThumbnail(thumbs.cache, result->path, OwnedHandle(result->bitmap.release(), deleteBitmap), cost);
    }
    const std::optional<int> row = rowInSight ? rowInSight(result->entryIndex) : std::nullopt;
    if (row && ensureImageSlot(thumbs, result->path)) {
        thumbs.redrawFirst = thumbs.redrawFirst < 0 ? *row : std::min(thumbs.redrawFirst, *row);
        thumbs.redrawLast = std::max(thumbs.redrawLast, *row);
    }
    ++thumbs.thumbsDone;
    return true;
}

void cancelThumbnails(ThumbState& thumbs) {
    ++thumbs.thumbGeneration;
    thumbs.restOfViewCancelled = true;
    clearThumbQueue(thumbs);
    thumbs.thumbsRequested = thumbs.thumbsDone;
}
