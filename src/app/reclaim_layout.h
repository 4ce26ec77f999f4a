#pragma once
// Where the reclaim dialog's window and controls go, in pixels at 96 DPI, scaled as one
// table like the date range dialog's.
#include "app/date_range_layout.h"

struct ReclaimGeometry {
    int outerWidth;
    int outerHeight;
    DialogPlace summary;
    DialogPlace methodLabel;
    DialogPlace methodCombo;  // its height is that of the dropped-down list
    DialogPlace reclaimButton;
    DialogPlace cancelButton;
};

constexpr ReclaimGeometry kReclaimGeometry{
    440, 200,
    {14, 12, 400, 52},   // the summary, two lines
    {14, 78, 60, 20},    // "Method:"
    {80, 74, 334, 200},
    {236, 116, 86, 26},
    {328, 116, 86, 26},
};

constexpr ReclaimGeometry reclaimGeometryForDpi(int dpi) {
    const ReclaimGeometry& g = kReclaimGeometry;
    return {scaleForDpi(g.outerWidth, dpi),      scaleForDpi(g.outerHeight, dpi),  scaledPlace(g.summary, dpi),
            scaledPlace(g.methodLabel, dpi),     scaledPlace(g.methodCombo, dpi),  scaledPlace(g.reclaimButton, dpi),
            scaledPlace(g.cancelButton, dpi)};
}
