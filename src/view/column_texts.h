#pragma once
// The texts of the file list's time and details columns, shared with every other place
// that shows them (the preview's caption, the Compare window).
#include <cstdint>
#include <string>

#include "catalog/media_details.h"

// A last-write time (100-ns ticks since 1601-01-01 UTC) in local time as
// "yyyy-mm-dd hh:mm"; empty when the C library cannot convert it.
std::wstring formatModifiedTime(std::int64_t modified);

// "4000 × 3000", the upright size; empty when either side is unknown.
std::wstring formatDimensions(const MediaDetails& details);

// "3:07" below an hour, "1:02:45" from an hour on, to the nearest second; empty when
// the length is unknown.
std::wstring formatLength(const MediaDetails& details);

// When it was taken as "yyyy-mm-dd hh:mm": a container's UTC time in local time, a
// camera's wall-clock time as the camera wrote it; empty when unknown.
std::wstring formatTaken(const MediaDetails& details);

// The taken time as formatTaken shows it, in ticks that sort as the texts do (local
// wall-clock ticks); 0 when unknown.
std::int64_t takenShownTicks(const MediaDetails& details);
