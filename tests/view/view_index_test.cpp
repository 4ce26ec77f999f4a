/*
 * Checks which entries a view shows and in what order, across filters, quick presets, sort
 * columns, result limits and cached keys. The simpler cases run a list of entries and a query
 * through a fresh key cache and compare the names that come back, row by row. A view is a list of
 * positions, so its names can be looked up only in the entries it was built from. The cache cases
 * keep one cache over several builds and change the entries in between. The last cases fill the
 * keys first with ensureViewKeys and then build from those keys alone.
 */
#include "view/view_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/details_store.h"
#include "view/presets.h"
#include "view/view_keys.h"
#include "view_test_support.h"

namespace {

// A fixed moment passed to presets and builds, so that no result depends on the day the tests run.
const std::int64_t kNow = utcTicks(2024, 7, 1, 12);

// Keeps row order, so comparing the result checks both the selection and the sort. The entries
// must be the ones the view was built from, since its rows are indexes into them.
std::vector<std::wstring> namesOf(const std::vector<MediaEntry>& entries, const ViewIndex& index) {
    std::vector<std::wstring> names;
    for (std::uint64_t i : index) names.emplace_back(entries[i].name());
    return names;
}

// Starts with an empty cache on each call, so keys left by an earlier query cannot influence the
// result. Tests about reusing keys hold their own cache instead.
std::vector<std::wstring> shownNames(const std::vector<MediaEntry>& entries, const ViewQuery& query) {
    ViewKeyCache cache;
    return namesOf(entries, buildViewIndex(entries, query, cache, kNow));
}

// Applies the preset to default settings and converts those, so a preset test covers both steps
// and not just a query written by hand.
ViewQuery presetQuery(QuickPreset preset) {
    ViewSettings settings;
    applyQuickPreset(settings, preset, kNow);
    return makeViewQuery(settings);
}

using Names = std::vector<std::wstring>;

TEST(ViewIndex, EmptyEntriesAndExcludingFiltersGiveEmptyViews) {
    ViewKeyCache cache;
    EXPECT_TRUE(buildViewIndex({}, ViewQuery{}, cache, kNow).empty());
    ViewQuery other;
    other.typeFilter = TypeFilter::Other;  // stored entries are never Other
    EXPECT_TRUE(shownNames({makeEntry(L"a.jpg"), makeEntry(L"b.mp3", 1, MediaKind::Audio)}, other).empty());
}

// 100 MiB is 100 * 1024 * 1024 = 104857600 bytes, and the bound is inclusive: one byte less is
// left out. The largest 64-bit size must pass too, so the preset may not set an upper limit that
// cuts it off.
TEST(ViewIndex, LargePresetStartsAtExactly100MiB) {
    const std::vector<MediaEntry> entries = {makeEntry(L"just-below.mp4", 104857599, MediaKind::Video),
                                             makeEntry(L"exactly.mp4", 104857600, MediaKind::Video),
                                             makeEntry(L"huge.mp4", ~0ull, MediaKind::Video)};
    EXPECT_EQ(shownNames(entries, presetQuery(QuickPreset::LargeOver100MB)), (Names{L"exactly.mp4", L"huge.mp4"}));
}

TEST(ViewIndex, Top200CutsAtPosition200WithTiesInDescendingNameOrder) {
    std::vector<MediaEntry> entries;
    // Fewer entries than the limit: all 150 are shown, largest first, from 1149 bytes down to
    // 1000.
    for (int i = 0; i < 150; ++i) entries.push_back(makeEntry(L"small" + std::to_wstring(i) + L".jpg", 1000 + i));
    const ViewQuery top = presetQuery(QuickPreset::Top200Largest);
    Names all = shownNames(entries, top);
    ASSERT_EQ(all.size(), 150u);
    EXPECT_EQ(all.front(), L"small149.jpg");
    EXPECT_EQ(all.back(), L"small0.jpg");

    // 195 distinct large files, then ten of one smaller size: five of those fit.
    entries.clear();
    // Fillers are 10 to 59 bytes, far below the ties at 5000, so none may reach the view. They
    // come first in the list, which means that taking the first 200 entries before sorting would
    // fail.
    for (int i = 0; i < 795; ++i) entries.push_back(makeEntry(L"filler" + std::to_wstring(i) + L".jpg", 10 + i % 50));
    for (int i = 0; i < 195; ++i) entries.push_back(makeEntry(L"big" + std::to_wstring(i) + L".jpg", 100000 + i));
    for (wchar_t c = L'a'; c <= L'j'; ++c) entries.push_back(makeEntry(std::wstring(1, c) + L"-tie.jpg", 5000));
    ASSERT_EQ(entries.size(), 1000u);
    const Names shown = shownNames(entries, top);
    ASSERT_EQ(shown.size(), 200u);
    EXPECT_EQ(shown[0], L"big194.jpg");
    EXPECT_EQ(shown[194], L"big0.jpg");
    // The 195 big files fill rows 0 to 194 and leave five rows for ten files of equal size. The
    // name decides who gets in, in the same descending direction as the size, so j to f stay and e
    // to a are cut.
    EXPECT_EQ((Names(shown.begin() + 195, shown.end())), (Names{L"j-tie.jpg", L"i-tie.jpg", L"h-tie.jpg", L"g-tie.jpg",
                                                               L"f-tie.jpg"}));
}

TEST(ViewIndex, DuplicateSizesAreCountedOverTheSurvivorsOnly) {
    const std::vector<MediaEntry> entries = {
        makeEntry(L"trip-a.jpg", 700), makeEntry(L"home-a.jpg", 700),  // twin does not match "trip"
        makeEntry(L"trip-b.jpg", 500), makeEntry(L"TRIP-c.mp4", 500, MediaKind::Video),
        makeEntry(L"trip-d.jpg", 300), makeEntry(L"trip-e.png", 300), makeEntry(L"trip-f.png", 300),
    };
    ViewQuery query = presetQuery(QuickPreset::PotentialDuplicates);
    query.searchText = L"trip";
    // Only trip-a is left at 700 bytes once the search has dropped home-a, so it no longer counts
    // as a duplicate. The order is size descending, then name descending with case folded: TRIP-c
    // comes before trip-b, although a plain comparison would put capital T below small t.
    EXPECT_EQ(shownNames(entries, query), (Names{L"TRIP-c.mp4", L"trip-b.jpg", L"trip-f.png", L"trip-e.png",
                                                 L"trip-d.jpg"}));
    // Choosing Images afterwards keeps the duplicate test; it then counts images only.
    query.typeFilter = TypeFilter::Images;
    // Among images trip-b is the only one left with 500 bytes, its partner being a video, so the
    // pair disappears and the three files of 300 bytes remain.
    EXPECT_EQ(shownNames(entries, query), (Names{L"trip-f.png", L"trip-e.png", L"trip-d.jpg"}));
}

// Audio comes before images and images before videos. Names are compared with case folded, which
// puts a.jpg before B.png, and the descending sort reverses the names within a type as well as the
// types.
TEST(ViewIndex, SortsByTypeTextThenName) {
    const std::vector<MediaEntry> entries = {
        makeEntry(L"b.mp4", 1, MediaKind::Video), makeEntry(L"a.jpg", 1, MediaKind::Image),
        makeEntry(L"c.mp3", 1, MediaKind::Audio), makeEntry(L"a.mp4", 1, MediaKind::Video),
        makeEntry(L"B.png", 1, MediaKind::Image), makeEntry(L"a.wav", 1, MediaKind::Audio),
    };
    ViewQuery query;
    query.sortColumn = SortColumn::Type;
    EXPECT_EQ(shownNames(entries, query), (Names{L"a.wav", L"c.mp3", L"a.jpg", L"B.png", L"a.mp4", L"b.mp4"}));
    query.sortAscending = false;
    EXPECT_EQ(shownNames(entries, query), (Names{L"b.mp4", L"a.mp4", L"B.png", L"a.jpg", L"c.mp3", L"a.wav"}));
}

// An absent extension compares as the smallest, and jpeg precedes jpg because e is below g. JPG
// and jpg count as equal, so b.jpg and z.JPG are ordered by name.
TEST(ViewIndex, SortsByFoldedExtensionWithNoExtensionFirst) {
    const std::vector<MediaEntry> entries = {
        makeEntry(L"z.JPG"), makeEntry(L"noext"), makeEntry(L"a.png"), makeEntry(L"b.jpg"), makeEntry(L"c.jpeg"),
    };
    ViewQuery query;
    query.sortColumn = SortColumn::Extension;
    EXPECT_EQ(shownNames(entries, query), (Names{L"noext", L"c.jpeg", L"b.jpg", L"z.JPG", L"a.png"}));
    query.sortColumn = static_cast<SortColumn>(5);  // a value of no column sorts by name
    EXPECT_EQ(shownNames(entries, query), (Names{L"a.png", L"b.jpg", L"c.jpeg", L"noext", L"z.JPG"}));
}

TEST(ViewIndex, SortsByLastWriteTimeWithTheNameAsTieBreak) {
    const std::int64_t t = 1700000000LL * kTicksPerSecond;
    // The times differ by a single tick, so rounding them to seconds would merge late.jpg with the
    // t group. The negative time must sort first, which needs a signed comparison: read as
    // unsigned it would be the largest.
    const std::vector<MediaEntry> entries = {
        makeEntry(L"late.jpg", 1, MediaKind::Image, t + 1),     makeEntry(L"b.jpg", 1, MediaKind::Image, t),
        makeEntry(L"early.jpg", 1, MediaKind::Image, -t),      makeEntry(L"A.jpg", 1, MediaKind::Image, t),
        makeEntry(L"same.jpg", 1, MediaKind::Image, t + 1),
    };
    ViewQuery query;
    query.sortColumn = SortColumn::Modified;
    EXPECT_EQ(shownNames(entries, query), (Names{L"early.jpg", L"A.jpg", L"b.jpg", L"late.jpg", L"same.jpg"}));
    query.sortAscending = false;
    EXPECT_EQ(shownNames(entries, query), (Names{L"same.jpg", L"late.jpg", L"b.jpg", L"A.jpg", L"early.jpg"}));
}

TEST(ViewIndex, NonAsciiLettersAreNeitherFoldedInSearchNorInSort) {
    const std::vector<MediaEntry> entries = {makeEntry(L"\u00E4a.jpg"), makeEntry(L"\u00C4b.jpg"),
                                             makeEntry(L"Zz.jpg")};
    ViewQuery query;
    EXPECT_EQ(shownNames(entries, query), (Names{L"Zz.jpg", L"\u00C4b.jpg", L"\u00E4a.jpg"}));
    query.searchText = L"\u00C4";
    EXPECT_EQ(shownNames(entries, query), (Names{L"\u00C4b.jpg"}));
}

TEST(ViewIndex, SearchLooksAtTheNameOnlyAndKeepsTrailingSpaces) {
    const std::vector<MediaEntry> entries = {
        makeEntry(L"holiday.jpg", 1, MediaKind::Image, 0, L"C:\\Vacation"),
        makeEntry(L"my photo.jpg"),
        makeEntry(L"myphoto.jpg"),
    };
    ViewQuery query;
    query.searchText = L"JPG";
    EXPECT_EQ(shownNames(entries, query).size(), 3u);
    // The word occurs only in the folder of holiday.jpg, so a search over the whole path would
    // find that entry.
    query.searchText = L"vacation";
    EXPECT_TRUE(shownNames(entries, query).empty());
    // The space is part of the search text: trimming it would also let myphoto.jpg through.
    query.searchText = L"MY ";
    EXPECT_EQ(shownNames(entries, query), (Names{L"my photo.jpg"}));
}

// Names whose units all fit in a byte are kept a byte a unit, the others in whole units:
// units that share a low byte must still be told apart, in search, in order and after an erase.
TEST(ViewKeyCache, NamesKeptInBytesAndInWholeUnitsAreToldApart) {
    std::vector<MediaEntry> entries = {makeEntry(L"\u0161ka.jpg"),  // š: low byte of 'a'
                                       makeEntry(L"ak\u00E9.jpg"), makeEntry(L"AKA.jpg"),
                                       makeEntry(L"\u65E5a.png")};
    // One cache serves all the builds below, so the later searches run on keys kept from the first
    // build.
    ViewKeyCache cache;
    ViewQuery query;
    EXPECT_EQ(namesOf(entries, buildViewIndex(entries, query, cache, kNow)),
              (Names{L"AKA.jpg", L"ak\u00E9.jpg", L"\u0161ka.jpg", L"\u65E5a.png"}));
    const struct {
        const wchar_t* search;
        Names shown;
    } cases[] = {
        {L"ak", {L"AKA.jpg", L"ak\u00E9.jpg"}},
        {L"ka", {L"AKA.jpg", L"\u0161ka.jpg"}},
        {L"\u0161", {L"\u0161ka.jpg"}},
        {L"\u00E9", {L"ak\u00E9.jpg"}},
        {L"\u65E5A", {L"\u65E5a.png"}},
        {L"A.", {L"AKA.jpg", L"\u0161ka.jpg", L"\u65E5a.png"}},
    };
    for (const auto& c : cases) {
        query.searchText = c.search;
        EXPECT_EQ(namesOf(entries, buildViewIndex(entries, query, cache, kNow)), c.shown);
    }
    // Erasing a name kept in whole units moves the names behind it with their marks.
    eraseEntryAndKeys(entries, cache, 0);
    query.searchText = L"a.";
    EXPECT_EQ(namesOf(entries, buildViewIndex(entries, query, cache, kNow)), (Names{L"AKA.jpg", L"\u65E5a.png"}));
    query.searchText.clear();
    EXPECT_EQ(namesOf(entries, buildViewIndex(entries, query, cache, kNow)),
              (Names{L"AKA.jpg", L"ak\u00E9.jpg", L"\u65E5a.png"}));
}

TEST(ViewKeyCache, KeysFollowTheEntriesEvenWithoutAReset) {
    std::vector<MediaEntry> entries = {makeEntry(L"b.jpg", 2), makeEntry(L"a.jpg", 1), makeEntry(L"c.jpg", 3)};
    ViewKeyCache cache;
    ViewQuery query;
    // The rows are positions, not ranks: a.jpg stands at 1, b.jpg at 0 and c.jpg at 2.
    EXPECT_EQ(buildViewIndex(entries, query, cache, kNow), (ViewIndex{1, 0, 2}));

    // Replaced in place by entries of the same count: no reset, still right.
    entries = {makeEntry(L"z.jpg", 2), makeEntry(L"y.jpg", 1), makeEntry(L"x.jpg", 3)};
    EXPECT_EQ(buildViewIndex(entries, query, cache, kNow), (ViewIndex{2, 1, 0}));
    // Fewer entries: never reads keys beyond them.
    entries.pop_back();
    query.searchText = L"Y";
    EXPECT_EQ(buildViewIndex(entries, query, cache, kNow), (ViewIndex{1}));

    resetViewKeyCache(cache);
    EXPECT_TRUE(cache.byName.empty());
    query.searchText.clear();
    // After the reset the next build must fill the keys again, sizes included: z.jpg with 2 bytes
    // comes before y.jpg with 1.
    query.sortColumn = SortColumn::Size;
    query.sortAscending = false;
    EXPECT_EQ(buildViewIndex(entries, query, cache, kNow), (ViewIndex{0, 1}));
}

}  // namespace

// Sorts by what the headers said: entries without the value (unread, or not said) come
// last in both directions, by name; equal values go by name in the sort's direction.
TEST(ViewIndex, DetailsColumnsSortWithEmptyValuesLastBothWays) {
    const std::vector<MediaEntry> entries = {
        makeEntry(L"b-unread.jpg"), makeEntry(L"wide.jpg"),  makeEntry(L"tall.jpg"), makeEntry(L"small.png"),
        makeEntry(L"a-nothing.jpg"), makeEntry(L"song.mp3", 1, MediaKind::Audio), makeEntry(L"clip.mp4", 1, MediaKind::Video),
        makeEntry(L"twin.jpg"),
    };
    auto details = [](std::uint32_t w, std::uint32_t h, std::uint32_t ms, std::int64_t taken, bool wallClock) {
        MediaDetails d;
        d.width = w, d.height = h, d.lengthMs = ms, d.taken = taken, d.takenIsWallClock = wallClock;
        return d;
    };
    // One day in ticks: 86400 seconds of 10000000 ticks each.
    const std::int64_t day = 864000000000;
    // Details are stored under the position of the entry. Position 0, b-unread.jpg, is left out on
    // purpose, to compare an entry without a record with position 4, whose record is empty.
    DetailsStore store;
    // 4000 x 3000 and 3000 x 4000 have as many pixels: by name.
    store.put(1, details(4000, 3000, 0, fileTime(utcTicks(2021, 5, 1)), true));
    store.put(2, details(3000, 4000, 0, fileTime(utcTicks(2021, 5, 1)) + day, true));
    store.put(3, details(640, 480, 0, 0, false));
    store.put(4, MediaDetails{});  // read, said nothing
    store.put(5, details(0, 0, 187000, 0, false));
    // The only taken time not marked as wall clock. It lies more than two years before the others,
    // so a time zone offset could not change its place.
    store.put(6, details(1920, 1080, 3765000, fileTime(utcTicks(2019, 1, 1)), false));
    store.put(7, details(4000, 3000, 0, fileTime(utcTicks(2021, 5, 1)) - day, true));

    // Zero counts as no value in all three columns, so song.mp3 is empty for dimensions but not
    // for length. Descending turns round only the rows that have a value: the empty ones keep
    // ascending names at the end.
    const struct {
        SortColumn column;
        bool ascending;
        Names names;
    } cases[] = {
        {SortColumn::Dimensions, true,
         {L"small.png", L"clip.mp4", L"tall.jpg", L"twin.jpg", L"wide.jpg", L"a-nothing.jpg", L"b-unread.jpg", L"song.mp3"}},
        {SortColumn::Dimensions, false,
         {L"wide.jpg", L"twin.jpg", L"tall.jpg", L"clip.mp4", L"small.png", L"a-nothing.jpg", L"b-unread.jpg", L"song.mp3"}},
        {SortColumn::Length, true,
         {L"song.mp3", L"clip.mp4", L"a-nothing.jpg", L"b-unread.jpg", L"small.png", L"tall.jpg", L"twin.jpg", L"wide.jpg"}},
        {SortColumn::Length, false,
         {L"clip.mp4", L"song.mp3", L"a-nothing.jpg", L"b-unread.jpg", L"small.png", L"tall.jpg", L"twin.jpg", L"wide.jpg"}},
        {SortColumn::Taken, true,
         {L"clip.mp4", L"twin.jpg", L"wide.jpg", L"tall.jpg", L"a-nothing.jpg", L"b-unread.jpg", L"small.png", L"song.mp3"}},
        {SortColumn::Taken, false,
         {L"tall.jpg", L"wide.jpg", L"twin.jpg", L"clip.mp4", L"a-nothing.jpg", L"b-unread.jpg", L"small.png", L"song.mp3"}},
    };
    ViewKeyCache keys;
    ensureViewKeys(keys, entries);
    for (const auto& c : cases) {
        ViewQuery query;
        query.sortColumn = c.column;
        query.sortAscending = c.ascending;
        EXPECT_EQ(namesOf(entries, buildViewFromKeys(keys, query, kNow, {}, &store)), c.names)
            << static_cast<int>(c.column) << " " << c.ascending;
        // Among given positions, and cut at a limit, the order is the same.
        query.resultLimit = 3;
        EXPECT_EQ(namesOf(entries, buildViewFromKeys(keys, query, kNow, {}, &store)),
                  Names(c.names.begin(), c.names.begin() + 3));
        query.resultLimit = 0;
        // Every position, in reverse, so a build that merely kept the order it was given would
        // fail.
        std::vector<std::uint64_t> all = {7, 6, 5, 4, 3, 2, 1, 0};
        EXPECT_EQ(namesOf(entries, buildViewFromKeysAmong(keys, query, all, kNow, &store)), c.names);
    }
    // Without details every value is empty: the view is in name order.
    ViewQuery byTaken;
    byTaken.sortColumn = SortColumn::Taken;
    byTaken.sortAscending = false;
    EXPECT_EQ(namesOf(entries, buildViewFromKeys(keys, byTaken, kNow)),
              (Names{L"a-nothing.jpg", L"b-unread.jpg", L"clip.mp4", L"small.png", L"song.mp3", L"tall.jpg",
                     L"twin.jpg", L"wide.jpg"}));
}

// Views large enough to be sorted on two cores come out as sorted as small ones.
TEST(ViewIndex, LargeViewsSortedOnTwoCoresAreInOrder) {
    std::vector<MediaEntry> entries;
    const std::size_t count = 150000;
    // A fixed seed gives the same entries on each run. The multiplication below wraps at 64 bits,
    // which is well defined for unsigned values.
    std::uint64_t seed = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // Sizes fall into 5000 values, about 30 entries for each, so the tie-break by name is
        // exercised throughout. With at most 100003 different names for 150000 entries, some names
        // must repeat too.
        entries.push_back(makeEntry(L"f" + std::to_wstring(seed % 100003) + L".jpg", (seed >> 33) % 5000));
    }
    ViewKeyCache keys;
    ensureViewKeys(keys, entries);
    // Ranks are looked up by position and stand in for the names, so each tie is checked by
    // comparing two numbers.
    const std::vector<std::uint32_t> nameRanks = nameRanksOf(keys);
    for (const bool ascending : {true, false}) {
        ViewQuery query;
        query.sortColumn = SortColumn::Size;
        query.sortAscending = ascending;
        const ViewIndex rows = buildViewFromKeys(keys, query, kNow);
        ASSERT_EQ(rows.size(), count);
        // Comparing neighbours is enough to prove the whole order. Equal ranks are accepted, and
        // the assertion stops at the first wrong row instead of reporting thousands.
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const std::uint64_t a = keys.sizeOf(rows[r - 1]), b = keys.sizeOf(rows[r]);
            const std::uint32_t na = nameRanks[rows[r - 1]], nb = nameRanks[rows[r]];
            ASSERT_TRUE(ascending ? (a < b || (a == b && na <= nb)) : (a > b || (a == b && na >= nb))) << r;
        }
    }
}
