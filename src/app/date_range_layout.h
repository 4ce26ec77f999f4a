#pragma once
// Where the date range dialog's window and controls go, in pixels: one table, so that
// the whole dialog can be scaled as one.
#include "common/dpi.h"

struct DialogPlace {
    int x;
    int y;
    int width;
    int height;
};

struct DateRangeGeometry {
    int outerWidth;
    int outerHeight;
    DialogPlace fromLabel;
    DialogPlace toLabel;
    DialogPlace fromPicker;
    DialogPlace toPicker;
    DialogPlace okButton;
    DialogPlace cancelButton;
};

// At 96 dots per inch; control places are in the dialog's client coordinates.
constexpr DateRangeGeometry kDateRangeGeometry{
    235, 165,
    {14, 18, 40, 20},  // "From:"
    {14, 54, 40, 20},  // "To:"
    {62, 14, 140, 24},
    {62, 50, 140, 24},
    {62, 90, 70, 26},
    {136, 90, 70, 26},
};

// The table for a display of the given DPI: every number scaled by DPI / 96, so at 96
// it is the table itself.
constexpr DialogPlace scaledPlace(const DialogPlace& p, int dpi) {
    return {scaleForDpi(p.x, dpi), scaleForDpi(p.y, dpi), scaleForDpi(p.width, dpi), scaleForDpi(p.height, dpi)};
}

constexpr DateRangeGeometry dateRangeGeometryForDpi(int dpi) {
    const DateRangeGeometry& g = kDateRangeGeometry;
    return {scaleForDpi(g.outerWidth, dpi), scaleForDpi(g.outerHeight, dpi), scaledPlace(g.fromLabel, dpi),
            scaledPlace(g.toLabel, dpi),     scaledPlace(g.fromPicker, dpi),   scaledPlace(g.toPicker, dpi),
            scaledPlace(g.okButton, dpi),    scaledPlace(g.cancelButton, dpi)};
}
