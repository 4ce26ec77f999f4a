#pragma once
// Where the date range dialog's window and controls go, in pixels: one table, so that
// the whole dialog can be scaled as one.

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
