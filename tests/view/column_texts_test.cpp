// The details columns' texts, and the taken time's sort ticks agreeing with its text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/scoped_time_zone.h"

#include "view/column_texts.h"

namespace {

MediaDetails sized(std::uint32_t w, std::uint32_t h) {
    MediaDetails d;
    d.width = w;
    d.height = h;
    return d;
}

MediaDetails lasting(std::uint32_t ms) {
    MediaDetails d;
    d.lengthMs = ms;
    return d;
}

// 2023-07-14 18:05:09 counted from 1601 without a zone.
constexpr std::int64_t kWallClock = 13333831509LL * 10000000LL;

}  // namespace

TEST(ColumnTexts, DimensionsAndLength) {
    EXPECT_EQ(formatDimensions(sized(4000, 3000)), L"4000 \u00D7 3000");
    EXPECT_EQ(formatDimensions(sized(0, 3000)), L"");
    EXPECT_EQ(formatDimensions(sized(17, 0)), L"");

    const struct {
        std::uint32_t ms;
        const wchar_t* text;
    } lengths[] = {
        {0, L""}, {1, L"0:00"}, {499, L"0:00"}, {500, L"0:01"}, {187000, L"3:07"}, {186600, L"3:07"},
        {3599499, L"59:59"}, {3599500, L"1:00:00"}, {3765000, L"1:02:45"}, {0x7FFFFFFF, L"596:31:24"},
    };
    for (const auto& c : lengths) EXPECT_EQ(formatLength(lasting(c.ms)), c.text) << c.ms;
}

TEST(ColumnTexts, TakenWallClockIsShownAsWrittenWhateverTheZone) {
    const ScopedTimeZone newYork(kNewYork);
    MediaDetails d;
    d.taken = kWallClock;
    d.takenIsWallClock = true;
    EXPECT_EQ(formatTaken(d), L"2023-07-14 18:05");
    EXPECT_EQ(takenShownTicks(d), kWallClock);
    EXPECT_EQ(formatTaken(MediaDetails{}), L"");
    EXPECT_EQ(takenShownTicks(MediaDetails{}), 0);

    // A container's UTC time is shown like "Modified", and its sort ticks read as that text.
    d.takenIsWallClock = false;
    EXPECT_EQ(formatTaken(d), formatModifiedTime(kWallClock));
    MediaDetails shown;
    shown.taken = takenShownTicks(d);
    shown.takenIsWallClock = true;
    EXPECT_EQ(formatTaken(shown), formatTaken(d));
    EXPECT_EQ(formatTaken(d), L"2023-07-14 14:05");  // New York in summer: UTC-4
}
