/*
 * Checks a cache of thumbnails that is bounded by bytes and drops the least recently used first,
 * and the cost in bytes charged for a bitmap. No real bitmap is involved: numbers stand in as
 * handles, and freeing one appends its number to a list, so a test can tell which were released
 * and in what order. The tests read the cache's fields directly, because the byte total, the
 * recency list, its position lookup and the slot map have to agree after each operation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "thumbs/thumb_cache.h"

namespace {

// Bitmaps are numbered tokens; the deleter records which were freed.
std::vector<std::uintptr_t>* freed = nullptr;

// Gets nothing but the handle, so it finds the list through the global; that must be set whenever
// a token is freed.
void recordFree(void* handle) { freed->push_back(reinterpret_cast<std::uintptr_t>(handle)); }

OwnedHandle token(std::uintptr_t n) { return OwnedHandle(reinterpret_cast<void*>(n), recordFree); }

class ThumbCacheTest : public testing::Test {
protected:
    void SetUp() override { freed = &freedTokens; }
    // The cache has to be emptied while the global still points at the list. Left to the
    // destructors, the tokens would be freed after the pointer is null and after freedTokens,
    // declared later than cache, is gone.
    void TearDown() override {
        clearThumbCache(cache);
        freed = nullptr;
    }
    static std::wstring path(int i) { return L"C:\\photos\\p" + std::to_wstring(i) + L".jpg"; }

    ThumbCache cache;
    std::vector<std::uintptr_t> freedTokens;
};

TEST_F(ThumbCacheTest, TheThumbnailPastTheBudgetEvictsExactlyTheLeastRecentlyUsed) {
    const std::uint64_t cost = thumbnailCostOf(32, 64, 64);
    ASSERT_EQ(cost, 16384u);
    // 16384 thumbnails of 64 x 64 x 4 = 16384 bytes fill the budget to the byte, and a total equal
    // to the budget evicts nothing.
    for (int i = 1; i <= 16384; ++i) storeThumbnail(cache, path(i), token(i), cost);
    EXPECT_EQ(cache.cacheBytes, kThumbCacheBudget);
    EXPECT_TRUE(freedTokens.empty());
    // Using the oldest two makes the third the least recently used.
    cache.slotByPath[path(3)] = 7;
    touchLru(cache, path(1));
    touchLru(cache, path(2));

    // From the front the order is now 2, 1, 16384 and so on down to 3. One more thumbnail is over
    // by exactly one cost, so freeing 3 is enough and 4 becomes the last.
    storeThumbnail(cache, path(16385), token(16385), cost);
    EXPECT_EQ(freedTokens, (std::vector<std::uintptr_t>{3}));
    EXPECT_EQ(cache.cachedThumbs.size(), 16384u);
    EXPECT_EQ(cache.cacheBytes, kThumbCacheBudget);
    EXPECT_EQ(cache.cachedThumbs.count(path(3)), 0u);
    EXPECT_EQ(cache.lruPosition.count(path(3)), 0u);
    EXPECT_EQ(cache.slotByPath.count(path(3)), 0u);  // the evicted path loses its slot mapping
    EXPECT_TRUE(thumbnailMissing(cache, path(3)));
    EXPECT_EQ(cache.lruOrder.size(), 16384u);
    EXPECT_EQ(cache.lruOrder.front(), path(16385));
    EXPECT_EQ(cache.lruOrder.back(), path(4));
}

TEST_F(ThumbCacheTest, StoringAgainReplacesAndFreesTheEarlierBitmapKeepingTheSlot) {
    storeThumbnail(cache, path(1), token(1), 100);
    storeThumbnail(cache, path(2), token(2), 50);
    cache.slotByPath[path(1)] = 4;
    // The total goes from 150 to 150 - 100 + 300 = 350, and the path moves to the front without a
    // second entry in the list. Its slot stays, unlike that of an evicted path.
    storeThumbnail(cache, path(1), token(11), 300);
    EXPECT_EQ(freedTokens, (std::vector<std::uintptr_t>{1}));
    EXPECT_EQ(cache.cacheBytes, 350u);
    EXPECT_EQ(cachedBitmap(cache, path(1)), reinterpret_cast<void*>(11));
    EXPECT_EQ(cache.slotByPath.at(path(1)), 4);
    EXPECT_EQ(cache.lruOrder, (std::list<std::wstring>{path(1), path(2)}));
}

TEST_F(ThumbCacheTest, ABudgetSmallerThanOneThumbnailKeepsNothingAndNeverGoesNegative) {
    cache.cacheBudget = 10;
    // The thumbnail just stored is itself evicted, so a caller cannot count on finding a bitmap
    // right after storing it.
    storeThumbnail(cache, path(1), token(1), 16384);
    EXPECT_EQ(freedTokens, (std::vector<std::uintptr_t>{1}));
    EXPECT_EQ(cache.cacheBytes, 0u);
    EXPECT_TRUE(cache.lruOrder.empty());
    EXPECT_TRUE(cache.lruPosition.empty());
}

TEST_F(ThumbCacheTest, ClearingFreesEveryBitmapAndForgetsEverything) {
    for (int i = 1; i <= 3; ++i) storeThumbnail(cache, path(i), token(i), 10);
    cache.slotByPath[path(2)] = 5;
    forgetImageSlots(cache);  // a new image list: the bitmaps stay
    EXPECT_TRUE(cache.slotByPath.empty());
    EXPECT_FALSE(thumbnailMissing(cache, path(2)));
    // TearDown clears once more, so clearing an already empty cache has to work too.
    clearThumbCache(cache);
    EXPECT_EQ(freedTokens.size(), 3u);
    EXPECT_EQ(cache.cacheBytes, 0u);
    EXPECT_TRUE(cache.cachedThumbs.empty() && cache.lruOrder.empty() && cache.lruPosition.empty());
}

TEST(ThumbnailCost, FromTheBitmapDescription) {
    struct Case {
        std::optional<std::uint32_t> bits;
        std::int64_t w, h;
        std::uint64_t cost;
    };
    // The cost is bytes per pixel, at least 4, times both sides: 64 bits at 10 x 10 is 8 x 100 =
    // 800, and 0 x 0 counts as one pixel of 4 bytes.
    const Case cases[] = {
        {32, 64, 64, 16384}, {24, 64, 64, 16384},  // fewer bits still count four bytes
        {64, 10, 10, 800},   {32, 0, 0, 4},         // sides count at least 1
        {std::nullopt, 64, 64, 16384},              // unreadable: the fixed charge
        {32, 256, 128, 131072},                     // a larger shell thumbnail costs more
    };
    for (const Case& c : cases) EXPECT_EQ(thumbnailCostOf(c.bits, c.w, c.h), c.cost) << c.w << "x" << c.h;
}

}  // namespace
