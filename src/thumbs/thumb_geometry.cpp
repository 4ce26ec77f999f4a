/*
 * Fits a size into a box and centres it: 128 x 96 in 64 x 64 gives 64 x 48 at (0, 8).
 */
#include "thumbs/thumb_geometry.h"

#include <algorithm>

FitRect fitCentred(std::int64_t w, std::int64_t h, int boxW, int boxH) {
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0) return {};
    const double scale = std::min(static_cast<double>(boxW) / static_cast<double>(w),
                                  static_cast<double>(boxH) / static_cast<double>(h));
    FitRect r;
    r.width = static_cast<int>(static_cast<double>(w) * scale);
    // Can truncate to 0 for a very thin picture, such as 1000 x 1 in 64 x 64.
    r.height = static_cast<int>(static_cast<double>(h) * scale);
    r.x = (boxW - r.width) / 2;
    r.y = (boxH - r.height) / 2;
    return r;
}
