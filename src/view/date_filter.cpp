/*
 * Decides whether an entry's last-write time passes the chosen date filter, and makes the labels
 * and custom bounds that go with it. Entry times are moved from the 1601 epoch to 1970 before they
 * are compared, and calendar questions go through the local time conversions. customRangeFromDates
 * makes bounds of the kind matchesDateFilter tests for Custom. DatePredicate promises the same
 * answers as matchesDateFilter, so a rule changed here must change there too.
 */
#include "view/date_filter.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include "view/local_time.h"

namespace {

constexpr std::int64_t kMinTicks = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();

bool localDateOfTicks(std::int64_t ticks1970, LocalDateTime& local) {
    return localTimeOfSeconds(ticks1970 / kTicksPerSecond, local);
}

// Today: t and now on the same local calendar date; never for a time before 1970.
bool sameLocalDate(std::int64_t t, std::int64_t now) {
    if (t < 0) return false;
    LocalDateTime a;
    LocalDateTime b;
    // Dates are compared, not hours: at 00:10 a file written at 23:50 is only 20 minutes old and
    // yet not from today. A time that cannot be converted is not today either.
    if (!localDateOfTicks(t, a) || !localDateOfTicks(now, b)) return false;
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Seconds to ticks, held at the ends of the range instead of overflowing.
std::int64_t secondsToTicks(std::int64_t seconds) {
    // The limit is 922,337,203,685 seconds, which still multiplies without overflow; one second
    // more gives kMaxTicks.
    if (seconds > kMaxTicks / kTicksPerSecond) return kMaxTicks;
    if (seconds < kMinTicks / kTicksPerSecond) return kMinTicks;
    return seconds * kTicksPerSecond;
}

}  // namespace

std::int64_t currentTicks1970() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool matchesDateFilter(const MediaEntry& entry, const ViewQuery& query, std::int64_t now) {
    const DateFilter filter = query.dateFilter;
    // A filter value not named here passes every entry, even one whose time could not be converted
    // below.
    const bool restricts = filter == DateFilter::Today || filter == DateFilter::Last7Days ||
                           filter == DateFilter::Last30Days || filter == DateFilter::Custom;
    if (!restricts) return true;
    std::int64_t t = 0;
    // Earlier than any tick value can say: older than every window and range.
    if (!fileTimeToTicks1970(entry.modified, t)) return false;
    // This must come before the subtraction: with t after now the unsigned difference would wrap
    // to a huge age.
    if (t > now) return true;
    // now >= t, so the difference fits an unsigned 64-bit value exactly.
    const std::uint64_t age = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(t);
    switch (filter) {
        case DateFilter::Today: return sameLocalDate(t, now);
        // The window includes its far end: an entry exactly 6,048,000,000,000 ticks old passes,
        // one tick older does not.
        case DateFilter::Last7Days: return age <= static_cast<std::uint64_t>(kTicks7Days);
        case DateFilter::Last30Days: return age <= static_cast<std::uint64_t>(kTicks30Days);
        case DateFilter::Custom: return query.customStart <= t && t <= query.customEnd;
        default: return true;
    }
}

LocalDate ticksToLocalDate(std::int64_t ticks1970) {
    LocalDateTime local;
    if (!localDateOfTicks(ticks1970, local)) return {1970, 1, 1};
    return {local.year, local.month, local.day};
}

std::wstring formatLocalDate(std::int64_t ticks1970) {
    LocalDateTime local;
    if (!localDateOfTicks(ticks1970, local)) return L"?\?\?\?-?\?-?\?";  // escaped: no trigraphs
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%04d-%02d-%02d", local.year, local.month, local.day);
    return buffer;
}

std::wstring customRangeLabel(std::int64_t customStart, std::int64_t customEnd) {
    return L"Custom: " + formatLocalDate(customStart) + L" -> " + formatLocalDate(customEnd);
}

// The result points to a string literal, so it stays valid and is not to be freed.
const wchar_t* dateFilterLabel(DateFilter filter) {
    switch (filter) {
        case DateFilter::Today: return L"Today";
        case DateFilter::Last7Days: return L"Last 7 days";
        case DateFilter::Last30Days: return L"Last 30 days";
        case DateFilter::Custom: return L"Custom";
        default: return L"All dates";
    }
}

std::wstring dateFilterLabel(DateFilter filter, std::int64_t customStart, std::int64_t customEnd) {
    if (filter == DateFilter::Custom) return customRangeLabel(customStart, customEnd);
    return dateFilterLabel(filter);
}

std::pair<std::int64_t, std::int64_t> customRangeFromDates(LocalDate from, LocalDate to) {
    std::int64_t start = kMinTicks;
    std::int64_t end = kMaxTicks;
    std::int64_t seconds = 0;
    // Each side uses the offset of its own date, so a day on which the clocks change can span 23
    // or 25 hours. The dates are not swapped: with To before From, start lies after end and no
    // time up to now matches.
    if (secondsOfLocalTime({from.year, from.month, from.day, 0, 0, 0}, seconds)) start = secondsToTicks(seconds);
    if (secondsOfLocalTime({to.year, to.month, to.day, 23, 59, 59}, seconds)) end = secondsToTicks(seconds);
    return {start, end};
}
