/*
 * Checks which file times each date filter lets through, and how dates and custom ranges read as
 * text. Each test first fixes the local time zone, because that decides where a calendar day
 * begins and ends; the 7 and 30 day windows are plain tick spans. The filter tests pass times in
 * UTC ticks to expectPasses, which puts the same question to matchesDateFilter and to
 * buildViewIndex, so both have to agree. Times later than now pass the restricting filters too, so
 * a test of a range's upper end needs a now that lies after it.
 */
#include "view/date_filter.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/scoped_time_zone.h"
#include "view/view_index.h"
#include "view_test_support.h"

namespace {

// Whether an entry written at t (ticks since 1970) shows with the filter at now,
// asked of the single-entry test and of a whole rebuild.
void expectPasses(DateFilter filter, std::int64_t t, std::int64_t now, bool expected, std::int64_t customStart = 0,
                  std::int64_t customEnd = 0) {
    ViewQuery query;
    query.dateFilter = filter;
    query.customStart = customStart;
    query.customEnd = customEnd;
    // The rest of the query keeps its defaults, so the entry's time alone decides whether this
    // image shows.
    MediaEntry entry = makeEntry(L"a.jpg", 1, MediaKind::Image, t);
    EXPECT_EQ(matchesDateFilter(entry, query, now), expected);
    // A new cache for each call, so that no key worked out for an earlier query or time zone can
    // influence the rebuild.
    ViewKeyCache cache;
    EXPECT_EQ(buildViewIndex({entry}, query, cache, now).size(), expected ? 1u : 0u);
}

// Each row gives an age instead of a time: the entry is written at now - ageTicks, so an age of
// -day means tomorrow.
struct RelativeCase {
    const char* what;
    DateFilter filter;
    std::int64_t ageTicks;  // now minus the entry's time; negative is the future
    bool expected;
};

// The windows include their oldest tick: an age of exactly kTicks7Days passes and one tick more
// fails. Today is measured from local midnight instead. With now at 10:30, midnight is 37,800
// seconds back, and that age passes while one tick more belongs to yesterday. An unknown filter
// value restricts nothing.
TEST(DateFilter, RelativeWindowsEndNowAndLetFutureTimesPass) {
    ScopedTimeZone zone(kUtc);
    const std::int64_t now = utcTicks(2024, 7, 1, 10, 30);
    const std::int64_t day = 86400 * kTicksPerSecond;
    const RelativeCase cases[] = {
        {"exactly 7 x 24 hours", DateFilter::Last7Days, kTicks7Days, true},
        {"one tick older than 7 days", DateFilter::Last7Days, kTicks7Days + 1, false},
        {"exactly 30 x 24 hours", DateFilter::Last30Days, kTicks30Days, true},
        {"one tick older than 30 days", DateFilter::Last30Days, kTicks30Days + 1, false},
        {"8 days in 30 days", DateFilter::Last30Days, 8 * day, true},
        {"written now", DateFilter::Last7Days, 0, true},
        {"tomorrow, Today", DateFilter::Today, -day, true},
        {"tomorrow, 7 days", DateFilter::Last7Days, -day, true},
        {"tomorrow, 30 days", DateFilter::Last30Days, -day, true},
        {"one tick ahead", DateFilter::Today, -1, true},
        {"old, all dates", DateFilter::AllDates, 5000 * day, true},
        {"old, unknown filter value", static_cast<DateFilter>(9), 5000 * day, true},
        {"start of today", DateFilter::Today, (10 * 3600 + 30 * 60) * kTicksPerSecond, true},
        {"one tick before today", DateFilter::Today, (10 * 3600 + 30 * 60) * kTicksPerSecond + 1, false},
    };
    for (const RelativeCase& c : cases) {
        // The expectations sit in expectPasses, so without this trace a failure would not tell
        // which row it came from.
        SCOPED_TRACE(c.what);
        expectPasses(c.filter, now - c.ageTicks, now, c.expected);
    }
}

TEST(DateFilter, CustomRangeIsInclusiveAndFutureTimesPassIt) {
    ScopedTimeZone zone(kUtc);
    const std::int64_t now = utcTicks(2024, 7, 1);
    const std::int64_t start = utcTicks(2024, 5, 1);
    const std::int64_t end = utcTicks(2024, 5, 31, 23, 59, 59);
    // Both bounds belong to the range: start itself passes and start - 1, a single tick earlier,
    // does not.
    expectPasses(DateFilter::Custom, start, now, true, start, end);
    expectPasses(DateFilter::Custom, start - 1, now, false, start, end);
    expectPasses(DateFilter::Custom, end, now, true, start, end);
    // The end bound has whole-second precision: the rest of its last second is outside.
    expectPasses(DateFilter::Custom, end + 1, now, false, start, end);
    expectPasses(DateFilter::Custom, end + kTicksPerSecond - 1, now, false, start, end);
    // A file written tomorrow passes a range that lies entirely in the past.
    expectPasses(DateFilter::Custom, now + 86400 * kTicksPerSecond, now, true, start, end);
}

// Taking an age as now minus the smallest 64-bit value would overflow, since now is positive. The
// filters must refuse that time and accept the largest one as a future time, without relying on
// such a difference.
TEST(DateFilter, ExtremeFileTimesNeitherOverflowNorPassRestrictingFilters) {
    ScopedTimeZone zone(kUtc);
    const std::int64_t now = utcTicks(2024, 7, 1);
    const DateFilter filters[] = {DateFilter::Today, DateFilter::Last7Days, DateFilter::Last30Days, DateFilter::Custom};
    for (DateFilter f : filters) {
        SCOPED_TRACE(static_cast<int>(f));
        ViewQuery query;
        query.dateFilter = f;
        // The oldest entry lies exactly on this start bound, yet Custom is expected to refuse it
        // like the other filters.
        query.customStart = std::numeric_limits<std::int64_t>::min();
        query.customEnd = now;
        MediaEntry oldest = makeEntry(L"a.jpg");
        oldest.modified = std::numeric_limits<std::int64_t>::min();
        EXPECT_FALSE(matchesDateFilter(oldest, query, now));
        MediaEntry latest = makeEntry(L"b.jpg");
        latest.modified = std::numeric_limits<std::int64_t>::max();
        EXPECT_TRUE(matchesDateFilter(latest, query, now));
        ViewKeyCache cache;
        // Only position 1, the latest entry, may remain in the index.
        EXPECT_EQ(buildViewIndex({oldest, latest}, query, cache, now), ViewIndex{1});
    }
}

TEST(DateFilter, TodayIsTheLocalCalendarDateOfNow) {
    ScopedTimeZone zone(kBerlin);
    // 00:05 on 1 July in Berlin (summer time, UTC+2).
    const std::int64_t now = utcTicks(2024, 6, 30, 22, 5);
    // 23:59 yesterday local is only minutes old but not today.
    expectPasses(DateFilter::Today, utcTicks(2024, 6, 30, 21, 59), now, false);
    // The last tick before Berlin's midnight, which is 22:00 UTC; the next tick is already today.
    expectPasses(DateFilter::Today, utcTicks(2024, 6, 30, 21, 59, 59) + kTicksPerSecond - 1, now, false);
    expectPasses(DateFilter::Today, utcTicks(2024, 6, 30, 22, 0), now, true);
    // The same moments seen from UTC: all on 30 June, like now.
    ScopedTimeZone utc(kUtc);
    // This time failed under Berlin with the same now. In UTC both fall on 30 June, so it passes.
    expectPasses(DateFilter::Today, utcTicks(2024, 6, 30, 21, 59), now, true);
    expectPasses(DateFilter::Today, utcTicks(2024, 6, 29, 23, 59), now, false);
}

TEST(DateFilter, TimesBefore1970AreNeverToday) {
    ScopedTimeZone zone(kUtc);
    const std::int64_t now = utcTicks(1970, 1, 1, 12);
    expectPasses(DateFilter::Today, 0, now, true);
    // One tick before 1970 is still 31 December 1969. Dividing by kTicksPerSecond with truncation
    // towards zero would give second 0 and wrongly make it 1 January.
    expectPasses(DateFilter::Today, -1, now, false);
    expectPasses(DateFilter::Today, -kTicksPerSecond, now, false);
    // A clock before 1970: only times after it pass.
    const std::int64_t early = std::numeric_limits<std::int64_t>::min() + 1;
    // early is one above the smallest value, so that early - 1 can still be represented.
    expectPasses(DateFilter::Today, early - 1, early, false);
    expectPasses(DateFilter::Today, early + 1, early, true);
}

TEST(DateFilter, TodayAcrossDaylightSavingChanges) {
    ScopedTimeZone zone(kNewYork);
    // 10 March 2024 has 23 hours in New York, 3 November 25; both in the last week of now.
    struct Day {
        std::int64_t start;  // 00:00 local
        std::int64_t next;   // 00:00 local of the next day
    };
    const Day days[] = {{utcTicks(2024, 3, 10, 5), utcTicks(2024, 3, 11, 4)},
                        {utcTicks(2024, 3, 11, 4), utcTicks(2024, 3, 12, 4)},
                        {utcTicks(2024, 11, 3, 4), utcTicks(2024, 11, 4, 5)},
                        {utcTicks(2024, 11, 4, 5), utcTicks(2024, 11, 5, 5)}};
    for (const Day& d : days) {
        // The last tick of the day. On the 25-hour day its start is more than 24 hours back and
        // must pass; on the 23-hour day start - 1 is exactly 23 hours back and must fail. A fixed
        // 24-hour window would get both wrong.
        const std::int64_t now = d.next - 1;
        SCOPED_TRACE(testing::Message() << "now " << now);
        expectPasses(DateFilter::Today, d.start, now, true);
        expectPasses(DateFilter::Today, d.start - 1, now, false);
        expectPasses(DateFilter::Today, d.start + 3 * 3600 * kTicksPerSecond, now, true);
    }
}

TEST(DateTexts, FormatLocalDatesAndLabels) {
    {
        ScopedTimeZone zone(kUtc);
        EXPECT_EQ(formatLocalDate(utcTicks(2024, 5, 1)), L"2024-05-01");
        EXPECT_EQ(formatLocalDate(utcTicks(2024, 5, 31, 22, 30)), L"2024-05-31");
        EXPECT_EQ(customRangeLabel(utcTicks(2024, 5, 1), utcTicks(2024, 5, 31, 23, 59, 59)),
                  L"Custom: 2024-05-01 -> 2024-05-31");
        // The end is midnight here and 23:59:59 above, with the same label: only the local date of
        // a bound is shown.
        EXPECT_EQ(dateFilterLabel(DateFilter::Custom, utcTicks(2024, 5, 1), utcTicks(2024, 5, 31)),
                  L"Custom: 2024-05-01 -> 2024-05-31");
        const LocalDate date = ticksToLocalDate(utcTicks(2024, 12, 31, 23, 59, 59));
        EXPECT_EQ(date.year, 2024);
        EXPECT_EQ(date.month, 12);
        EXPECT_EQ(date.day, 31);
    }
    ScopedTimeZone zone(kBerlin);
    // 22:30 UTC is 00:30 the next day in Berlin, so the moment that read 2024-05-31 above now
    // reads as 1 June.
    EXPECT_EQ(formatLocalDate(utcTicks(2024, 5, 31, 22, 30)), L"2024-06-01");

    EXPECT_STREQ(dateFilterLabel(DateFilter::AllDates), L"All dates");
    EXPECT_STREQ(dateFilterLabel(DateFilter::Today), L"Today");
    EXPECT_STREQ(dateFilterLabel(DateFilter::Last7Days), L"Last 7 days");
    EXPECT_STREQ(dateFilterLabel(DateFilter::Last30Days), L"Last 30 days");
    // Unknown values are labelled like the unfiltered view, which matches their letting old
    // entries pass.
    EXPECT_STREQ(dateFilterLabel(static_cast<DateFilter>(5)), L"All dates");
    EXPECT_STREQ(dateFilterLabel(static_cast<DateFilter>(-1)), L"All dates");
    EXPECT_EQ(dateFilterLabel(DateFilter::Last7Days, 0, 0), L"Last 7 days");
}

// start and end are the UTC ticks expected for 00:00:00 local on from and 23:59:59 local on to.
struct RangeCase {
    const char* zone;
    LocalDate from;
    LocalDate to;
    std::int64_t start;
    std::int64_t end;
};

// Each bound takes the offset of its own date. For Berlin from 14 January to 20 July, the start is
// 23:00 UTC the day before (UTC+1) and the end 21:59:59 UTC (UTC+2). Adding 86,399 seconds to the
// start would miss the end of New York's 10 March by an hour.
TEST(CustomRange, CoversWholeLocalDaysWithDaylightSavingDecidedPerDate) {
    const RangeCase cases[] = {
        {kBerlin, {2024, 7, 1}, {2024, 7, 1}, utcTicks(2024, 6, 30, 22), utcTicks(2024, 7, 1, 21, 59, 59)},
        {kBerlin, {2024, 1, 14}, {2024, 7, 20}, utcTicks(2024, 1, 13, 23), utcTicks(2024, 7, 20, 21, 59, 59)},
        {kNewYork, {2024, 7, 1}, {2024, 7, 1}, utcTicks(2024, 7, 1, 4), utcTicks(2024, 7, 2, 3, 59, 59)},
        // A 23-hour and a 25-hour day.
        {kNewYork, {2024, 3, 10}, {2024, 3, 10}, utcTicks(2024, 3, 10, 5), utcTicks(2024, 3, 11, 3, 59, 59)},
        {kNewYork, {2024, 11, 3}, {2024, 11, 3}, utcTicks(2024, 11, 3, 4), utcTicks(2024, 11, 4, 4, 59, 59)},
#ifndef _WIN32
        // The Windows C runtime applies US daylight saving dates to every zone.
        {kBerlin, {2024, 3, 31}, {2024, 3, 31}, utcTicks(2024, 3, 30, 23), utcTicks(2024, 3, 31, 21, 59, 59)},
#endif
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.from.year << "-" << c.from.month << "-" << c.from.day);
        ScopedTimeZone zone(c.zone);
        const auto [start, end] = customRangeFromDates(c.from, c.to);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);

        // The dialog reopens on the same dates, and confirming them keeps the bounds.
        const LocalDate from = ticksToLocalDate(start);
        const LocalDate to = ticksToLocalDate(end);
        // This holds because end is still inside the last day. An end at the following midnight
        // would move the range a day further each time it was confirmed.
        EXPECT_EQ(customRangeFromDates(from, to), std::make_pair(start, end));
        wchar_t expected[64];
        std::swprintf(expected, 64, L"Custom: %04d-%02d-%02d -> %04d-%02d-%02d", c.from.year, c.from.month, c.from.day,
                      c.to.year, c.to.month, c.to.day);
        EXPECT_EQ(customRangeLabel(start, end), expected);

        // Files from 00:00:00 to 23:59:59 local pass; the rest of the last second does not.
        const std::int64_t now = utcTicks(2030, 1, 1);
        // now is in 2030, after all the ranges, so the rule for future times cannot let end + 1
        // through.
        expectPasses(DateFilter::Custom, start, now, true, start, end);
        expectPasses(DateFilter::Custom, start - 1, now, false, start, end);
        expectPasses(DateFilter::Custom, end, now, true, start, end);
        expectPasses(DateFilter::Custom, end + 1, now, false, start, end);
    }
}

}  // namespace
