#pragma once
// The thumbnail cache: bitmaps by path, bounded by an estimated byte budget and
// emptied least recently used first, with the image-list slot each shown path got.
// Portable: the bitmaps are owned handles whose deleter the caller supplies.
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "thumbs/owned_handle.h"

struct CachedThumb {
    OwnedHandle bitmap = noHandle();
    std::uint64_t cost = 0;  // estimated bytes
};

// 256 MiB of estimated bitmap bytes: 16,384 thumbnails of 64 x 64 at 32 bits.
constexpr std::uint64_t kThumbCacheBudget = 268435456;
// What a bitmap whose size cannot be read is charged.
constexpr std::uint64_t kUnknownThumbCost = 16384;

struct ThumbCache {
    std::unordered_map<std::wstring, std::int32_t> slotByPath;  // image-list slot of a shown path
    std::unordered_map<std::wstring, CachedThumb> cachedThumbs;
    std::list<std::wstring> lruOrder;  // most recently used first
    std::unordered_map<std::wstring, std::list<std::wstring>::iterator> lruPosition;
    std::uint64_t cacheBytes = 0;
    std::uint64_t cacheBudget = kThumbCacheBudget;
};

// Estimated bytes of a bitmap from its description: max(32, bits) / 8 x height x width,
// each side at least 1. No description: kUnknownThumbCost.
std::uint64_t thumbnailCostOf(std::optional<std::uint32_t> bitsPerPixel, std::int64_t width, std::int64_t height);

// Takes the bitmap into the cache under path (replacing and freeing an earlier one),
// makes it the most recent and evicts down to the budget. An existing image-list slot
// of the path is kept.
void storeThumbnail(ThumbCache& cache, const std::wstring& path, OwnedHandle bitmap, std::uint64_t cost);
// Makes path the most recently used.
void touchLru(ThumbCache& cache, const std::wstring& path);
// Drops least recently used thumbnails (and their slot mappings) until within budget.
void evictThumbnails(ThumbCache& cache);
// Frees every bitmap and forgets every path and slot.
void clearThumbCache(ThumbCache& cache);
// Forgets every slot (the image list was recreated); the bitmaps stay.
void forgetImageSlots(ThumbCache& cache);

// The cached bitmap of path, or null.
void* cachedBitmap(const ThumbCache& cache, const std::wstring& path);
// Whether a view still needs a thumbnail for path: no slot and nothing cached.
bool thumbnailMissing(const ThumbCache& cache, const std::wstring& path);
