#pragma once
// The date filter: which last-write times pass, the custom range of calendar days,
// and the texts that name them. Entry times count 100-ns ticks since 1601-01-01 UTC;
// the current time and the custom bounds count 100-ns ticks since 1970-01-01 UTC.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "catalog/media_entry.h"
#include "view/view_index.h"

constexpr std::int64_t kFileTimeTo1970Ticks = 116444736000000000;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kTicks48Hours = 1728000000000;
constexpr std::int64_t kTicks7Days = 6048000000000;
constexpr std::int64_t kTicks30Days = 25920000000000;

// The system clock as 100-ns ticks since 1970-01-01 UTC.
std::int64_t currentTicks1970();

// An entry time converted to ticks since 1970; false when it lies before the earliest
// value the result can hold (earlier than every date bound).
inline bool fileTimeToTicks1970(std::int64_t modified, std::int64_t& ticks1970) {
    if (modified < std::numeric_limits<std::int64_t>::min() + kFileTimeTo1970Ticks) return false;
    ticks1970 = modified - kFileTimeTo1970Ticks;
    return true;
}

// Whether the entry passes the query's date filter at the moment nowTicks1970.
// Times in the future pass every filter; Today compares local calendar dates.
bool matchesDateFilter(const MediaEntry& entry, const ViewQuery& query, std::int64_t nowTicks1970);

struct LocalDate {
    int year;
    int month;  // 1-12
    int day;
};

// The local calendar date of a moment; 1970-01-01 when the C library cannot convert it.
LocalDate ticksToLocalDate(std::int64_t ticks1970);

// The local calendar date as "YYYY-MM-DD"; "????-??-??" when it cannot be converted.
std::wstring formatLocalDate(std::int64_t ticks1970);

// "Custom: <start date> -> <end date>".
std::wstring customRangeLabel(std::int64_t customStart, std::int64_t customEnd);

// "All dates", "Today", "Last 7 days", "Last 30 days"; "Custom" for Custom, whose full
// label needs the bounds (see the overload); any other value "All dates".
const wchar_t* dateFilterLabel(DateFilter filter);

// The status label, with the custom range label for Custom.
std::wstring dateFilterLabel(DateFilter filter, std::int64_t customStart, std::int64_t customEnd);

// The bounds for a range of whole local days: 00:00:00 on From and 23:59:59 on To,
// local time with daylight saving time as the C library decides for each date.
// A date the library cannot convert leaves that side unbounded.
std::pair<std::int64_t, std::int64_t> customRangeFromDates(LocalDate from, LocalDate to);
