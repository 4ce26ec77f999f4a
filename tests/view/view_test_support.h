#pragma once
// Small builders shared by the view tests.
#include <cstdint>
#include <string>

#include "catalog/media_entry.h"
#include "view/date_filter.h"
#include "view/local_time.h"

// 100-ns ticks since 1970 of a UTC calendar time.
inline std::int64_t utcTicks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return (daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) * kTicksPerSecond;
}

// An entry's modified value (ticks since 1601) for ticks since 1970.
inline std::int64_t fileTime(std::int64_t ticks1970) { return ticks1970 + kFileTimeTo1970Ticks; }

inline MediaEntry makeEntry(const std::wstring& name, std::uint64_t size = 1, MediaKind kind = MediaKind::Image,
                            std::int64_t modified1970 = 0, const std::wstring& folder = L"C:\\media") {
    MediaEntry e;
    e.path = folder + L"\\" + name;
    e.size = size;
    e.modified = fileTime(modified1970);
    e.kind = kind;
    return e;
}
