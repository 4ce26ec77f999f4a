#pragma once
// The date filter prepared once per rebuild, so that testing an entry costs a few
// integer comparisons instead of local-time conversions. Gives exactly the answers
// of matchesDateFilter at the same moment.
#include <cstdint>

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

bool datePredicatePasses(const DatePredicate& predicate, std::int64_t modified);
