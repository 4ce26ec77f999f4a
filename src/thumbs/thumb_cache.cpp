/*
 * Keeps bitmaps, their recency and their image-list slots in tables keyed by path, with a running
 * byte total. Storing adds the cost, moves the path to the front, then evicts from the back until
 * the total fits the budget. lruOrder and lruPosition must change together, since the second holds
 * iterators into the first. Nothing here locks, so a cache must be used by one thread at a time.
 */
#include "thumbs/thumb_cache.h"

#include <algorithm>

namespace {

// Stops at 0, because an unsigned total taken below it would wrap to a huge value and evict
// everything.
void lowerBytes(ThumbCache& cache, std::uint64_t cost) { cache.cacheBytes -= std::min(cache.cacheBytes, cost); }

}  // namespace

std::uint64_t thumbnailCostOf(std::optional<std::uint32_t> bitsPerPixel, std::int64_t width, std::int64_t height) {
    if (!bitsPerPixel) return kUnknownThumbCost;
    // Fewer than 32 bits are charged as 32: a 24-bit bitmap of 64 x 64 costs 4 x 64 x 64 = 16384.
    const std::uint64_t bytesPerPixel = std::max<std::uint32_t>(32, *bitsPerPixel) / 8;
    return bytesPerPixel * static_cast<std::uint64_t>(std::max<std::int64_t>(1, height)) *
           static_cast<std::uint64_t>(std::max<std::int64_t>(1, width));
}

void storeThumbnail(ThumbCache& cache, const std::wstring& path, OwnedHandle bitmap, std::uint64_t cost) {
    auto found = cache.cachedThumbs.find(path);
    if (found != cache.cachedThumbs.end()) {
        lowerBytes(cache, found->second.cost);
        found->second.bitmap = std::move(bitmap);  // frees the earlier bitmap
        found->second.cost = cost;
    } else {
        cache.cachedThumbs.emplace(path, CachedThumb{std::move(bitmap), cost});
    }
    cache.cacheBytes += cost;
    // Before evicting, so that this path is the last to go; a bitmap that alone exceeds the budget
    // is still dropped at once.
    touchLru(cache, path);
    evictThumbnails(cache);
}

void touchLru(ThumbCache& cache, const std::wstring& path) {
    auto found = cache.lruPosition.find(path);
    if (found != cache.lruPosition.end()) {
        // Moved to the front in place: no string copy, and the position stays valid.
        cache.lruOrder.splice(cache.lruOrder.begin(), cache.lruOrder, found->second);
        return;
    }
    cache.lruOrder.push_front(path);
    cache.lruPosition.emplace(path, cache.lruOrder.begin());
}

void evictThumbnails(ThumbCache& cache) {
    while (cache.cacheBytes > cache.cacheBudget && !cache.lruOrder.empty()) {
        const std::wstring path = std::move(cache.lruOrder.back());
        cache.lruOrder.pop_back();
        cache.lruPosition.erase(path);
        auto found = cache.cachedThumbs.find(path);
        if (found == cache.cachedThumbs.end()) continue;
        lowerBytes(cache, found->second.cost);
        cache.cachedThumbs.erase(found);  // frees the bitmap
        // The image-list slot stays occupied; the row shows its default icon until a new
        // production appends a new slot.
        cache.slotByPath.erase(path);
    }
}

void clearThumbCache(ThumbCache& cache) {
    cache.cachedThumbs.clear();
    cache.lruOrder.clear();
    cache.lruPosition.clear();
    cache.slotByPath.clear();
    cache.cacheBytes = 0;
}

void forgetImageSlots(ThumbCache& cache) { cache.slotByPath.clear(); }

void* cachedBitmap(const ThumbCache& cache, const std::wstring& path) {
    auto found = cache.cachedThumbs.find(path);
    return found == cache.cachedThumbs.end() ? nullptr : found->second.bitmap.get();
}

bool thumbnailMissing(const ThumbCache& cache, const std::wstring& path) {
    // A cached bitmap without a slot is enough, as a slot can be made from it.
    return cache.slotByPath.count(path) == 0 && cache.cachedThumbs.count(path) == 0;
}
