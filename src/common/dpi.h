#pragma once
// Sizes in this program are given in pixels at 96 DPI (100 %). On a display with another
// DPI every such size is scaled by DPI / 96, so the window keeps its proportions and its
// texts keep their room; at 96 DPI nothing changes.
#include <cstdint>

constexpr int kBaseDpi = 96;

// pixelsAt96 at the given DPI, rounded to the nearest pixel with halves away from zero
// (as MulDiv rounds). Exactly pixelsAt96 at 96 DPI; a DPI of 0 or less counts as 96.
constexpr int scaleForDpi(int pixelsAt96, int dpi) {
    if (dpi <= 0 || dpi == kBaseDpi) return pixelsAt96;
    const std::int64_t product = static_cast<std::int64_t>(pixelsAt96) * dpi;
    const std::int64_t half = kBaseDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kBaseDpi : (product - half) / kBaseDpi);
}

// A size already scaled for fromDpi, rescaled for toDpi (when the window moves to a
// display with another DPI), rounded the same way.
constexpr int rescaleForDpi(int pixels, int fromDpi, int toDpi) {
    if (fromDpi <= 0 || toDpi <= 0 || fromDpi == toDpi) return pixels;
    const std::int64_t product = static_cast<std::int64_t>(pixels) * toDpi;
    const std::int64_t half = fromDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / fromDpi : (product - half) / fromDpi);
}
