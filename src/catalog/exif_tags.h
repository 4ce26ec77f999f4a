#pragma once
// The few Exif tags the program reads from a TIFF structure (tiff_directory.h): the
// Orientation and the date a photo was taken.
#include <cstddef>
#include <cstdint>

// The Orientation of a TIFF structure (the Exif block's payload after "Exif\0\0", or a
// WebP EXIF chunk): tag 274 of its first image file directory, in either byte order.
// A missing, damaged or out-of-range value gives 1. Reads only the bytes given.
int exifOrientation(const std::uint8_t* tiff, std::size_t size);

// When the photo was taken, as its camera's clock showed it: DateTimeOriginal, else
// DateTimeDigitized (both in the Exif directory), else the first directory's DateTime.
// Exif writes "YYYY:MM:DD HH:MM:SS" without a time zone; the value is that wall-clock
// time counted as if it were UTC, in 100-ns ticks since 1601-01-01. 0 when none is usable.
std::int64_t exifTakenWallClock(const std::uint8_t* tiff, std::size_t size);

// "YYYY:MM:DD HH:MM:SS" (also with '-' between the date's parts; the seconds may be
// missing) as ticks since 1601-01-01 counted as UTC; 0 for anything else, including the
// blank "0000:00:00 00:00:00" cameras write without a clock.
std::int64_t parseExifDateTime(const char* text, std::size_t length);

// Ticks since 1601-01-01 of a UTC civil time; 0 when out of range (before 1601).
std::int64_t ticksFromCivil(int year, int month, int day, int hour, int minute, int second);
