/*
 * Turns stored times, sizes and lengths into short texts for display. Times are moved from the
 * 1601 epoch to 1970 and cut to whole seconds; a UTC time then goes through the C library's local
 * time, a wall-clock time through calendarOf, which applies no zone. takenShownTicks splits the
 * same two cases as formatTaken, so the two must change together.
 */
#include "view/column_texts.h"

#include <cwchar>

#include "view/date_filter.h"
#include "view/local_time.h"

namespace {

// Whole seconds of a tick count, rounded down also before 1970.
std::int64_t wholeSeconds(std::int64_t ticks) {
    // Division truncates towards zero, so a negative count with a remainder needs one second less:
    // -5,000,000 ticks give 0 and then -1.
    std::int64_t seconds = ticks / kTicksPerSecond;
    if (ticks % kTicksPerSecond < 0) --seconds;
    return seconds;
}

std::wstring minuteText(const LocalDateTime& t) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

// The calendar fields of seconds since 1970 counted without any zone.
LocalDateTime calendarOf(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Keeps rest in 0..86399 before 1970: second -1 becomes rest 86399 of day -1.
    if (rest < 0) rest += 86400, --days;
    // Days to a civil date (the inverse of daysFromCivil).
    const std::int64_t z = days + 719468;
    // An era is 400 years, always 146097 days; taking off 146096 first rounds down for a negative
    // z, so doe is never negative.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // For 1970-01-01 doe is 135080, yoe 369, doy 306 and mp 10 (months count from March as 0),
    // giving day 1, month 1 and year 369 + 1600 + 1.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

}  // namespace

std::wstring formatModifiedTime(std::int64_t modified) {
    std::int64_t ticks = 0;
    if (!fileTimeToTicks1970(modified, ticks)) return {};
    LocalDateTime local;
    if (!localTimeOfSeconds(wholeSeconds(ticks), local)) return {};
    return minuteText(local);
}

std::wstring formatDimensions(const MediaDetails& details) {
    if (details.width == 0 || details.height == 0) return {};
    return std::to_wstring(details.width) + L" \u00D7 " + std::to_wstring(details.height);
}

std::wstring formatLength(const MediaDetails& details) {
    if (details.lengthMs == 0) return {};
    // Rounding comes before the choice of form, so 3,599,500 ms shows as 1:00:00 and not as 60:00.
    const std::uint64_t seconds = (std::uint64_t{details.lengthMs} + 500) / 1000;
    wchar_t text[32];
    if (seconds < 3600)
        std::swprintf(text, 32, L"%u:%02u", static_cast<unsigned>(seconds / 60), static_cast<unsigned>(seconds % 60));
    else
        std::swprintf(text, 32, L"%u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                      static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    return text;
}

std::wstring formatTaken(const MediaDetails& details) {
    if (details.taken == 0) return {};
    if (!details.takenIsWallClock) return formatModifiedTime(details.taken);
    std::int64_t ticks = 0;
    if (!fileTimeToTicks1970(details.taken, ticks)) return {};
    return minuteText(calendarOf(wholeSeconds(ticks)));
}

std::int64_t takenShownTicks(const MediaDetails& details) {
    if (details.taken == 0 || details.takenIsWallClock) return details.taken;
    std::int64_t ticks = 0, offset = 0;
    if (!fileTimeToTicks1970(details.taken, ticks) || !localOffsetAt(wholeSeconds(ticks), offset))
        return details.taken;
    // The offset is the one in force at that moment, so summer and winter times each shift by
    // their own amount.
    return details.taken + offset * kTicksPerSecond;
}
