/*
 * Turns the orientation and date entries of a TIFF structure into plain numbers. exifOrientation
 * and exifTakenWallClock each open the structure anew, look entries up by directory and tag, and
 * fall back to a neutral value, 1 or 0, instead of reporting an error. Date text goes through
 * parseExifDateTime, which checks its layout, and on to ticksFromCivil, which checks the ranges
 * and counts the ticks. Along that path 0 stands for "no usable date".
 */
#include "catalog/exif_tags.h"

#include "catalog/tiff_directory.h"

namespace {

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kDateTimeTag = 0x0132;
constexpr std::uint32_t kExifDirectoryTag = 0x8769;
constexpr std::uint32_t kDateTimeOriginalTag = 0x9003;
constexpr std::uint32_t kDateTimeDigitizedTag = 0x9004;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

std::int64_t dateOf(const TiffStructure& tiff, std::uint64_t directory, std::uint32_t tag) {
    const auto entry = tiff.find(directory, tag);
    if (!entry) return 0;
    const auto text = tiff.text(*entry);
    return text ? parseExifDateTime(text->data(), text->size()) : 0;
}

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0, and 1 January, ten months on, gives (153 * 10
    // + 2) / 5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

int exifOrientation(const std::uint8_t* tiff, std::size_t size) {
    const auto structure = TiffStructure::open(tiff, size);
    if (!structure) return 1;
    const auto entry = structure->find(structure->firstDirectory(), kOrientationTag);
    // A SHORT (type 3) with one value, stored at the start of the value field.
    if (!entry || entry->type != 3) return 1;
    const auto value = structure->integer(*entry);
    return value && *value >= 1 && *value <= 8 ? static_cast<int>(*value) : 1;
}

std::int64_t exifTakenWallClock(const std::uint8_t* tiff, std::size_t size) {
    const auto structure = TiffStructure::open(tiff, size);
    if (!structure) return 0;
    const std::uint32_t ifd0 = structure->firstDirectory();
    if (const auto exif = structure->find(ifd0, kExifDirectoryTag)) {
        if (const auto at = structure->integer(*exif)) {
            // A blank or malformed date comes back as 0, which tests false, so the next tag gets
            // its turn.
            if (const std::int64_t original = dateOf(*structure, *at, kDateTimeOriginalTag)) return original;
            if (const std::int64_t digitized = dateOf(*structure, *at, kDateTimeDigitizedTag)) return digitized;
        }
    }
    return dateOf(*structure, ifd0, kDateTimeTag);
}

std::int64_t ticksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    // Second 60 is let in for leap seconds: 23:59:60 gives the same ticks as 00:00:00 of the next
    // day.
    if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60)
        return 0;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              daysFromCivil(1601, 1, 1);
    // Year 9999 comes to about 2.65e18 ticks, which still fits a signed 64-bit value.
    return ((days * 24 + hour) * 60 + minute) * 60 * kTicksPerSecond + std::int64_t{second} * kTicksPerSecond;
}

std::int64_t parseExifDateTime(const char* text, std::size_t length) {
    // Positions of the numbers in "YYYY:MM:DD HH:MM:SS".
    if (!text || length < 16) return 0;
    auto number = [&](std::size_t at, std::size_t digits, int& out) {
        out = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    auto separator = [&](std::size_t at, const char* allowed) {
        for (const char* a = allowed; *a; ++a)
            if (text[at] == *a) return true;
        return false;
    };
    int year, month, day, hour, minute, second = 0;
    if (!number(0, 4, year) || !separator(4, ":-") || !number(5, 2, month) || !separator(7, ":-") ||
        !number(8, 2, day) || !separator(10, " T") || !number(11, 2, hour) || !separator(13, ":") ||
        !number(14, 2, minute))
        return 0;
    // Shorter text leaves second at 0; with 19 characters or more, a colon at 16 must be followed
    // by two digits.
    if (length >= 19 && separator(16, ":") && !number(17, 2, second)) return 0;
    return ticksFromCivil(year, month, day, hour, minute, second);
}
