// buildViewIndex against the literal step-by-step computation, over random entries
// and queries: every filter, preset, sort column, direction and limit.
#include "view/view_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/scoped_time_zone.h"
#include "support/view_reference.h"
#include "view/date_filter.h"
#include "view/view_job.h"
#include "view/view_keys.h"
#include "view_test_support.h"

namespace {

constexpr std::int64_t kDay = 86400 * kTicksPerSecond;

class RandomViews {
public:
    explicit RandomViews(std::uint64_t seed) : rng_(seed) {}

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng_);
    }

    std::wstring randomCase(std::wstring text) {
        for (wchar_t& c : text) {
            if (c >= L'a' && c <= L'z' && chance(40)) c = wchar_t(c - L'a' + L'A');
            else if (c >= L'A' && c <= L'Z' && chance(40)) c = wchar_t(c - L'A' + L'a');
        }
        return text;
    }

    std::wstring name(const std::vector<MediaEntry>& earlier) {
        if (!earlier.empty() && chance(15)) return randomCase(std::wstring(earlier[below(earlier.size())].name()));
        // '[' and '`' lie between 'Z' and 'a': they show whether letters were folded first.
        static const wchar_t* const pieces[] = {L"img", L"IMG", L"Img_", L"_", L"1", L"10", L"2", L"a", L"A", L"b",
                                                L"B", L" ", L"\u00E4", L"\u00C4", L"\u00E9", L"z", L"Z", L".", L"[",
                                                L"`", L"\uFFFF", L"\U0001F600", L"dsc0", L"photo",
                                                L"\u0161", L"\u0169mg"};  // low bytes of "a", "i"
        static const wchar_t* const extensions[] = {L".jpg", L".JPG", L".Jpeg", L".png", L".mp4", L".MKV",
                                                    L".mp3", L".flac", L"", L".", L".x"};
        // Past 256 pairs of extension and kind the keys number them in a wider index.
        const std::wstring extension = manyExtensions_ && chance(70)
                                           ? randomCase(L".e" + std::to_wstring(below(400)))
                                           : std::wstring(extensions[below(std::size(extensions))]);
        std::wstring text;
        for (std::size_t k = below(5); k > 0; --k) {
#ifndef _WIN32
            // 32-bit code units beyond Unicode still compare by value.
            if (chance(3)) {
                text += static_cast<wchar_t>(0x1FFFFD + below(4));
                continue;
            }
#endif
            text += pieces[below(std::size(pieces))];
        }
        return text + extension;
    }
    void useManyExtensions(bool many) { manyExtensions_ = many; }

    std::uint64_t size() {
        static const std::uint64_t pool[] = {0, 1, 2, 5, 104857599, 104857600, std::numeric_limits<std::uint64_t>::max()};
        if (chance(70)) return pool[below(std::size(pool))];
        return static_cast<std::uint64_t>(between(0, 50));
    }

    std::int64_t modified(std::int64_t now) {
        switch (below(11)) {
            case 0: return fileTime(now - kTicks7Days - between(-1, 1));
            case 1: return fileTime(now - kTicks30Days - between(-1, 1));
            case 2: return fileTime(now + between(1, 3 * kDay));
            case 3: return fileTime(between(-3 * kDay, 3 * kDay));  // around 1970
            case 4: return chance(50) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
            case 5: return fileTime(now - between(0, 2 * kDay));
            case 6: {  // at the start of now's local day
                const LocalDate today = ticksToLocalDate(now);
                return fileTime(customRangeFromDates(today, today).first + between(-1, 1));
            }
            default: return fileTime(now - between(0, 40 * kDay));
        }
    }

    std::vector<MediaEntry> entries(std::size_t count, std::int64_t now) {
        std::vector<MediaEntry> list;
        static const wchar_t* const folders[] = {L"C:\\media", L"D:\\a.b\\Trip 2024", L"\\\\server\\share"};
        for (std::size_t i = 0; i < count; ++i) {
            MediaEntry e = makeEntry(name(list), size(), MediaKind::Image, 0, folders[below(std::size(folders))]);
            e.modified = modified(now);
            e.kind = chance(3) ? static_cast<MediaKind>(between(3, 9)) : static_cast<MediaKind>(below(3));
            list.push_back(e);
        }
        return list;
    }

    ViewQuery query(const std::vector<MediaEntry>& list, std::int64_t now) {
        ViewQuery q;
        if (chance(50) && !list.empty()) {
            const std::wstring n(list[below(list.size())].name());
            const std::size_t from = n.empty() ? 0 : below(n.size());
            q.searchText = randomCase(n.substr(from, below(4) + 1));
            if (chance(10)) q.searchText += L" ";
        } else if (chance(20)) {
            q.searchText = name({});
        }
        q.typeFilter = static_cast<TypeFilter>(between(0, 5));
        q.dateFilter = static_cast<DateFilter>(between(0, 5));
        q.customStart = now - between(-kDay, 20 * kDay);
        q.customEnd = q.customStart + between(-kDay, 10 * kDay);
        if (chance(25)) q.minSize = size();
        if (chance(15)) q.maxSize = size();
        q.duplicatesOnly = chance(30);
        if (chance(50)) q.resultLimit = chance(20) ? 1 : static_cast<std::uint64_t>(between(1, static_cast<std::int64_t>(list.size()) + 3));
        const auto column = between(0, 5);  // 5: no column, sorts by name
        q.sortColumn = static_cast<SortColumn>(column == 5 ? 99 : column);
        q.sortAscending = chance(50);
        return q;
    }

    // Moments spread over a year, many of them within a week after a change of
    // daylight saving time, where Today has to convert entry by entry.
    std::int64_t now() {
        static const std::int64_t changes[] = {utcTicks(2024, 3, 10, 7), utcTicks(2024, 3, 31, 1),
                                               utcTicks(2024, 10, 27, 1), utcTicks(2024, 11, 3, 6)};
        if (chance(50)) return changes[below(std::size(changes))] + between(-2 * kDay, 8 * kDay);
        return utcTicks(2024, 1, 1) + between(0, 365 * kDay);
    }

private:
    std::mt19937_64 rng_;
    bool manyExtensions_ = false;
};

// Equal to the reference except in the free order of entries that the comparator
// cannot tell apart: row by row the same class of entries, no position twice, and
// only positions that the reference lets through its filters.
void expectSameView(const std::vector<MediaEntry>& entries, const ViewQuery& query, const ViewIndex& ours,
                    std::int64_t now) {
    const ViewIndex expected = reference::buildViewIndex(entries, query, now);
    ASSERT_EQ(ours.size(), expected.size());
    ViewQuery unlimited = query;
    unlimited.resultLimit = 0;
    const ViewIndex survivors = reference::buildViewIndex(entries, unlimited, now);
    const std::set<std::uint64_t> allowed(survivors.begin(), survivors.end());
    std::set<std::uint64_t> seen;
    for (std::size_t r = 0; r < ours.size(); ++r) {
        ASSERT_TRUE(allowed.count(ours[r])) << "row " << r;
        ASSERT_TRUE(seen.insert(ours[r]).second) << "row " << r;
        ASSERT_EQ(reference::compareEntries(entries[ours[r]], entries[expected[r]], query.sortColumn), 0)
            << "row " << r;
    }
}

TEST(ViewIndexRandom, MatchesTheLiteralComputation) {
    const char* const zones[] = {kUtc, kBerlin, kNewYork};
    RandomViews random(20240701);
    for (const char* zoneName : zones) {
        ScopedTimeZone zone(zoneName);
        for (int set = 0; set < 120; ++set) {
            const std::int64_t now = random.now();
            const std::vector<MediaEntry> entries = random.entries(random.below(80), now);
            ViewKeyCache cache;  // shared by the queries of one entry set, as in the program
            for (int q = 0; q < 8; ++q) {
                const ViewQuery query = random.query(entries, now);
                SCOPED_TRACE(testing::Message() << zoneName << " set " << set << " query " << q);
                expectSameView(entries, query, buildViewIndex(entries, query, cache, now), now);
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

TEST(ViewIndexRandom, MatchesTheLiteralComputationOnLargerSets) {
    ScopedTimeZone zone(kNewYork);
    RandomViews random(7);
    for (int set = 0; set < 4; ++set) {
        const std::int64_t now = random.now();
        random.useManyExtensions(set % 2 == 1);
        const std::vector<MediaEntry> entries = random.entries(3000, now);
        ViewKeyCache cache;
        for (int q = 0; q < 10; ++q) {
            const ViewQuery query = random.query(entries, now);
            SCOPED_TRACE(testing::Message() << "set " << set << " query " << q);
            expectSameView(entries, query, buildViewIndex(entries, query, cache, now), now);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// A build among some positions gives the rows of the full build that are among them,
// in the same order (up to entries the comparator cannot tell apart).
TEST(ViewIndexRandom, BuildAmongPositionsIsTheFullBuildNarrowed) {
    ScopedTimeZone zone(kBerlin);
    RandomViews random(5150);
    int compared = 0;
    for (int set = 0; set < 150; ++set) {
        const std::int64_t now = random.now();
        const std::vector<MediaEntry> entries = random.entries(random.below(80), now);
        ViewKeyCache cache;
        for (int q = 0; q < 8; ++q) {
            const ViewQuery query = random.query(entries, now);
            EXPECT_EQ(canBuildAmong(query), !query.duplicatesOnly && query.resultLimit == 0);
            if (!canBuildAmong(query)) continue;
            std::vector<std::uint64_t> positions;
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (random.chance(40)) positions.push_back(i);
            positions.push_back(entries.size() + 3);  // a position from before a deletion
            std::shuffle(positions.begin(), positions.end(), std::mt19937_64(set * 8 + q));
            const std::set<std::uint64_t> among(positions.begin(), positions.end());
            ViewIndex expected;
            for (std::uint64_t p : reference::buildViewIndex(entries, query, now))
                if (among.count(p)) expected.push_back(p);

            SCOPED_TRACE(testing::Message() << "set " << set << " query " << q);
            const ViewIndex ours = buildViewIndexAmong(entries, query, cache, positions, now);
            ASSERT_EQ(ours.size(), expected.size());
            std::set<std::uint64_t> seen;
            for (std::size_t r = 0; r < ours.size(); ++r) {
                ASSERT_TRUE(among.count(ours[r]) && ours[r] < entries.size()) << "row " << r;
                ASSERT_TRUE(seen.insert(ours[r]).second) << "row " << r;
                ASSERT_EQ(reference::compareEntries(entries[ours[r]], entries[expected[r]], query.sortColumn), 0)
                    << "row " << r;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 200);  // the random queries left enough cases to compare
}

// A deleted file: the entry goes, the keys go with it, and every later view over the
// shorter list is what a fresh computation gives, without the keys being built again;
// so is the view had from the one before, where it can be had.
TEST(ViewIndexRandom, ErasingAnEntryKeepsTheKeysInStep) {
    ScopedTimeZone zone(kBerlin);
    RandomViews random(99);
    for (int set = 0; set < 30; ++set) {
        const std::int64_t now = random.now();
        std::vector<MediaEntry> entries = random.entries(random.below(60) + 1, now);
        ViewKeyCache cache;
        buildViewIndex(entries, random.query(entries, now), cache, now);
        while (!entries.empty()) {
            // The first, the last and positions between.
            const std::size_t choice = random.below(4);
            const std::size_t position =
                choice == 0 ? 0 : choice == 1 ? entries.size() - 1 : random.below(entries.size());
            const MediaEntry* const storage = entries.data();
            const ViewQuery shown = random.query(entries, now);
            const ViewIndex before = buildViewIndex(entries, shown, cache, now);
            const BuiltView builtBefore = viewOfRows(before, cache);
            const std::uint64_t erasedSize = entries[position].size;
            const std::optional<ViewIndex> derived =
                viewFollowsErase(shown, before.size()) ? std::optional<ViewIndex>(rowsAfterErasing(before, {position}))
                                                       : std::nullopt;
            eraseEntryAndKeys(entries, cache, position);
            if (derived) {
                SCOPED_TRACE(testing::Message() << "set " << set << " derived after erasing " << position);
                expectSameView(entries, shown, *derived, now);
                if (testing::Test::HasFatalFailure()) return;
                // What the list keeps beside the rows follows from the view before, too.
                const BuiltView expected = viewOfRows(*derived, cache);
                const BuiltView after =
                    viewAfterEraseOf(*derived, builtBefore.rows.size(), builtBefore.shownBytes, erasedSize);
                EXPECT_EQ(after.rows, expected.rows);
                EXPECT_EQ(after.shownBytes, expected.shownBytes);
            }
            ASSERT_EQ(entries.data(), storage);
            ASSERT_TRUE(cache.built);  // moved with the entries, not dropped
            ASSERT_EQ(cache.entryCount, entries.size());
            for (int q = 0; q < 3; ++q) {
                const ViewQuery query = random.query(entries, now);
                SCOPED_TRACE(testing::Message() << "set " << set << " at " << position << " query " << q);
                expectSameView(entries, query, buildViewIndex(entries, query, cache, now), now);
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// Several files removed at once: one pass over the entries and the keys gives what
// erasing them one by one, or a fresh computation, gives; the rows shown meanwhile name
// the entries they named.
TEST(ViewIndexRandom, ErasingSeveralEntriesAtOnceKeepsTheKeysInStep) {
    ScopedTimeZone zone(kBerlin);
    RandomViews random(7);
    for (int set = 0; set < 30; ++set) {
        const std::int64_t now = random.now();
        // The first list large enough for the entries and their keys to be erased on two cores.
        std::vector<MediaEntry> entries = random.entries(set == 0 ? 70000 : random.below(80) + 2, now);
        ViewKeyCache cache;
        const ViewIndex before = buildViewIndex(entries, random.query(entries, now), cache, now);
        std::vector<std::uint64_t> erased;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (random.below(3) == 0 || i + 1 == entries.size()) erased.push_back(i);
        std::vector<std::wstring> namedBefore;
        for (std::uint64_t p : before)
            if (!std::binary_search(erased.begin(), erased.end(), p)) namedBefore.push_back(entries[p].path);
        std::vector<MediaEntry> expected;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!std::binary_search(erased.begin(), erased.end(), i)) expected.push_back(entries[i]);

        const ViewIndex interim = rowsAfterErasing(before, erased);
        eraseEntriesAndKeys(entries, cache, erased);
        ASSERT_EQ(entries.size(), expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) ASSERT_EQ(entries[i].path, expected[i].path);
        std::vector<std::wstring> namedAfter;
        for (std::uint64_t p : interim) namedAfter.push_back(entries[p].path);
        EXPECT_EQ(namedAfter, namedBefore);
        ASSERT_TRUE(cache.built);
        ASSERT_EQ(cache.entryCount, entries.size());
        for (int q = 0; q < 3; ++q) {
            const ViewQuery query = random.query(entries, now);
            SCOPED_TRACE(testing::Message() << "set " << set << " query " << q);
            expectSameView(entries, query, buildViewIndex(entries, query, cache, now), now);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// Rows after erasing, against the plain rule (every row of an erased position goes, every
// other moves down by the erased positions below it), over positions that span many
// blocks of the look-up: runs across a block's edge, the first and the last position,
// rows beyond the last erased one.
TEST(ViewIndexRandom, RowsAfterErasingFollowThePlainRule) {
    std::mt19937 random(11);
    for (int set = 0; set < 200; ++set) {
        const std::uint64_t entries = 1 + random() % 700;
        ViewIndex rows;
        for (std::uint64_t p = 0; p < entries; ++p)
            if (random() % 4 != 0) rows.push_back(static_cast<ViewRow>(p));
        std::shuffle(rows.begin(), rows.end(), random);
        std::vector<std::uint64_t> erased;
        const unsigned density = 1 + random() % 8;
        for (std::uint64_t p = 0; p < entries; ++p) {
            const bool run = (p % 64 >= 60 || p % 64 < 3) && set % 3 == 0;  // about the blocks' edges
            if (run || random() % (density * 8) == 0) erased.push_back(p);
        }
        std::vector<ViewRow> expected;
        for (const ViewRow p : rows) {
            if (std::binary_search(erased.begin(), erased.end(), std::uint64_t{p})) continue;
            const auto below = std::lower_bound(erased.begin(), erased.end(), std::uint64_t{p}) - erased.begin();
            expected.push_back(static_cast<ViewRow>(p - below));
        }
        const ViewIndex after = rowsAfterErasing(rows, erased);
        ASSERT_EQ(std::vector<ViewRow>(after.begin(), after.end()), expected) << "set " << set;
    }
}

// Entries index their pair of extension and kind in a byte while there are at most 256
// pairs, and in a wider index beyond. Around the edge, with equal extensions of several
// kinds and kinds of several extensions, every type and extension view matches, before
// and after erasing entries.
TEST(ViewIndexRandom, MoreThan256PairsOfExtensionAndKindUseAWiderIndex) {
    const std::int64_t now = utcTicks(2024, 6, 1);
    for (const std::size_t pairs : {std::size_t{256}, std::size_t{257}, std::size_t{700}}) {
        SCOPED_TRACE(testing::Message() << pairs << " pairs");
        RandomViews random(pairs);
        // Pair p: extension p / 2 (in either case), kind p % 4 when p is even, else the next kind.
        std::vector<MediaEntry> entries;
        for (std::size_t p = 0; p < pairs; ++p) {
            for (int copy = 0; copy < 2; ++copy) {
                const std::wstring extension = random.randomCase(L".Ext" + std::to_wstring(p / 2));
                const auto kind = static_cast<MediaKind>((p / 2 + p % 2) % 4);
                entries.push_back(makeEntry(L"f" + random.name({}) + extension, random.size(), kind));
            }
        }
        std::shuffle(entries.begin(), entries.end(), std::mt19937_64(pairs));
        ViewKeyCache cache;
        ensureViewKeys(cache, entries);
        const bool wide = pairs > 256;
        EXPECT_EQ(cache.extensionKindIndex.size(), wide ? 0 : entries.size());
        EXPECT_EQ(cache.wideExtensionKindIndex.size(), wide ? entries.size() : 0);
        for (int round = 0; round < 2; ++round) {
            for (const SortColumn column : {SortColumn::Type, SortColumn::Extension})
                for (const bool ascending : {true, false})
                    for (int type = 0; type <= 4; ++type) {
                        ViewQuery query;
                        query.sortColumn = column;
                        query.sortAscending = ascending;
                        query.typeFilter = static_cast<TypeFilter>(type);
                        query.resultLimit = type == 4 ? 50 : 0;
                        SCOPED_TRACE(testing::Message() << "round " << round << " column "
                                                        << static_cast<int>(column) << " type " << type);
                        expectSameView(entries, query, buildViewIndex(entries, query, cache, now), now);
                        if (testing::Test::HasFatalFailure()) return;
                    }
            std::vector<std::uint64_t> erased;
            for (std::size_t i = 0; i < entries.size(); i += 3) erased.push_back(i);
            eraseEntriesAndKeys(entries, cache, erased);
            ASSERT_TRUE(cache.built);
        }
    }
}

TEST(ViewIndexRandom, ErasingWithKeysOfOtherEntriesStartsThemAfresh) {
    const std::int64_t now = utcTicks(2024, 6, 1);
    std::vector<MediaEntry> entries = {makeEntry(L"b.jpg", 2), makeEntry(L"a.jpg", 3), makeEntry(L"c.jpg", 1)};
    std::vector<MediaEntry> others = entries;
    others[1].path = L"C:\\media\\zzz.jpg";
    ViewKeyCache cache;
    ensureViewKeys(cache, others);  // keys of another list
    eraseEntryAndKeys(entries, cache, 0);
    EXPECT_FALSE(cache.built);
    ViewQuery bySize;
    bySize.sortColumn = SortColumn::Size;
    EXPECT_EQ(buildViewIndex(entries, bySize, cache, now), (ViewIndex{1, 0}));

    eraseEntryAndKeys(entries, cache, 5);  // outside the list: nothing changes
    EXPECT_EQ(entries.size(), 2u);
}

}  // namespace
