#include "view/date_predicate.h"

#include <algorithm>
#include <limits>

#include "view/date_filter.h"
#include "view/local_time.h"

namespace {

constexpr std::int64_t kMinTicks = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSecondsPerDay = 86400;
// Local time never runs this far from the clock, so no moment further back than this
// can have today's local date. The time zone's offset is checked over the same span.
constexpr std::int64_t kTodayLookBackSeconds = 7 * kSecondsPerDay;
// Offset checks this far apart find every change of offset; time zone rules never
// change the offset twice within a quarter of an hour.
constexpr std::int64_t kOffsetSampleSeconds = 900;

std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b) {
    // b >= 0 here.
    return a < kMinTicks + b ? kMinTicks : a - b;
}

DatePredicate rangeUpToNow(std::int64_t now, std::int64_t lo, std::int64_t hi) {
    DatePredicate p;
    p.mode = DatePredicate::Mode::Range;
    p.now = now;
    p.lo = lo;
    p.hi = hi;
    return p;
}

// Today: the moments up to now with now's local calendar date. Where the local
// offset stays the same over the last week the day started at a fixed moment;
// otherwise (a daylight saving change, a leap second) each recent entry is converted.
DatePredicate prepareToday(std::int64_t now) {
    const DatePredicate nothing = rangeUpToNow(now, kMaxTicks, kMinTicks);
    // Before 1970 nothing up to now can be today (and the tick arithmetic below stays in range).
    if (now < 0) return nothing;
    const std::int64_t nowSeconds = now / kTicksPerSecond;
    LocalDateTime today;
    if (!localTimeOfSeconds(nowSeconds, today)) return nothing;

    const std::int64_t firstSeconds = nowSeconds - kTodayLookBackSeconds;
    std::int64_t offset = 0;
    bool constant = localOffsetAt(nowSeconds, offset);
    for (std::int64_t s = firstSeconds; constant && s < nowSeconds; s += kOffsetSampleSeconds) {
        std::int64_t sample = 0;
        constant = localOffsetAt(s, sample) && sample == offset;
    }
    // Times before 1970 never count as today.
    if (constant) {
        const std::int64_t dayStartSeconds = daysFromCivil(today.year, today.month, today.day) * kSecondsPerDay - offset;
        return rangeUpToNow(now, std::max<std::int64_t>(0, dayStartSeconds * kTicksPerSecond), now);
    }
    DatePredicate p = rangeUpToNow(now, std::max<std::int64_t>(0, firstSeconds * kTicksPerSecond), now);
    p.mode = DatePredicate::Mode::TodayByConversion;
    p.year = today.year;
    p.month = today.month;
    p.day = today.day;
    return p;
}

}  // namespace

DatePredicate prepareDatePredicate(const ViewQuery& query, std::int64_t now) {
    switch (query.dateFilter) {
        case DateFilter::Today: return prepareToday(now);
        case DateFilter::Last7Days: return rangeUpToNow(now, saturatingSubtract(now, kTicks7Days), now);
        case DateFilter::Last30Days: return rangeUpToNow(now, saturatingSubtract(now, kTicks30Days), now);
        case DateFilter::Custom: return rangeUpToNow(now, query.customStart, query.customEnd);
        default: return DatePredicate{};
    }
}

bool isTodayByConversion(const DatePredicate& p, std::int64_t t) {
    LocalDateTime local;
    return localTimeOfSeconds(t / kTicksPerSecond, local) && local.year == p.year && local.month == p.month &&
           local.day == p.day;
}
