#pragma once
// The C library's local-time conversions on whole seconds since 1970, in their
// 64-bit thread-safe forms. Daylight saving time is whatever the library decides.
#include <cstdint>

struct LocalDateTime {
    int year = 0;   // e.g. 2024
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Local calendar time of a moment; false when the library cannot convert it.
bool localTimeOfSeconds(std::int64_t seconds, LocalDateTime& out);

// The moment of a local calendar time (mktime with the library deciding on daylight
// saving time; out-of-range fields are normalised); false when it cannot be converted.
bool secondsOfLocalTime(const LocalDateTime& local, std::int64_t& seconds);

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(int year, int month, int day);

// How far local time is ahead of UTC at a moment, in seconds; false when unknown.
bool localOffsetAt(std::int64_t seconds, std::int64_t& offset);
