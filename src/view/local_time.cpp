/*
 * Converts between seconds since 1970 UTC and local calendar fields by the C library's time zone
 * rules. localOffsetAt builds on this: it counts the local fields back to seconds with
 * daysFromCivil as if they were UTC. On failure the functions return false and leave their output
 * untouched.
 */
#include "view/local_time.h"

#include <ctime>

namespace {

LocalDateTime fromTm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool sameFields(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

}  // namespace

bool localTimeOfSeconds(std::int64_t seconds, LocalDateTime& out) {
    std::tm tm{};
#ifdef _WIN32
    const __time64_t value = seconds;
    if (_localtime64_s(&tm, &value) != 0) return false;
#else
    const std::time_t value = static_cast<std::time_t>(seconds);
    // Where time_t is narrower than 64 bits the cast can lose bits; comparing back refuses such a
    // value.
    if (static_cast<std::int64_t>(value) != seconds) return false;
    if (!localtime_r(&value, &tm)) return false;
#endif
    out = fromTm(tm);
    return true;
}

bool secondsOfLocalTime(const LocalDateTime& local, std::int64_t& seconds) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // A negative flag lets the library decide whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
#ifdef _WIN32
    const __time64_t result = _mktime64(&tm);
#else
    const std::time_t result = std::mktime(&tm);
#endif
    if (result == -1) {
        // -1 is also the valid moment 1969-12-31 23:59:59 UTC: accept it when it
        // really is the normalised local time that was asked for.
        LocalDateTime check;
        // The check uses tm, which mktime rewrites in normal form, because local may hold fields
        // out of range.
        if (!localTimeOfSeconds(-1, check) || !sameFields(check, fromTm(tm))) return false;
    }
    seconds = static_cast<std::int64_t>(result);
    return true;
}

std::int64_t daysFromCivil(int year, int month, int day) {
    // Shift the year to start in March so that the leap day is the year's last day.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // For 1970-01-01 y is 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080; 584388 +
    // 135080 - 719468 gives day 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool localOffsetAt(std::int64_t seconds, std::int64_t& offset) {
    LocalDateTime local;
    if (!localTimeOfSeconds(seconds, local)) return false;
    const std::int64_t localSeconds = daysFromCivil(local.year, local.month, local.day) * 86400 +
                                      local.hour * 3600 + local.minute * 60 + local.second;
    // Positive means ahead of UTC: if the fields say 10:00 at 12:00 UTC, the offset is -7200.
    offset = localSeconds - seconds;
    return true;
}
