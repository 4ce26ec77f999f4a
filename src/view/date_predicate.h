#pragma once
// The date filter prepared once per rebuild, so that testing an entry costs a few
// integer comparisons instead of local-time conversions. Gives exactly the answers
// of matchesDateFilter at the same moment.
#include <cstdint>

#include "view/date_filter.h"
#include "view/view_index.h"

struct DatePredicate {
    enum class Mode : std::uint8_t { All, Range, TodayByConversion };
    Mode mode = Mode::All;
    std::int64_t now = 0;
    // Range: entries up to now pass when lo <= t <= hi (ticks since 1970).
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    // TodayByConversion: local date of now, compared per entry inside [lo, now].
    int year = 0;
    int month = 0;
    int day = 0;
};

DatePredicate prepareDatePredicate(const ViewQuery& query, std::int64_t nowTicks1970);

// TodayByConversion for a time t (ticks since 1970) inside [lo, now].
bool isTodayByConversion(const DatePredicate& predicate, std::int64_t t);

// Whether an entry's last-write time (ticks since 1601) passes.
inline bool datePredicatePasses(const DatePredicate& p, std::int64_t modified) {
    if (p.mode == DatePredicate::Mode::All) return true;
    std::int64_t t = 0;
    if (!fileTimeToTicks1970(modified, t)) return false;
    if (t > p.now) return true;
    if (t < p.lo || t > p.hi) return false;
    return p.mode == DatePredicate::Mode::Range || isTodayByConversion(p, t);
}
