#pragma once
// Where a dialog's window and controls go: one table per dialog, in pixels at 96 DPI,
// scaled as one for the display's DPI.
#include <cstddef>
#include <span>

#include "common/dpi.h"

struct DialogPlace {
    int x;
    int y;
    int width;
    int height;
};

// A dialog's outer size and the places of its controls in the order they are made, which
// is also the order of the dialog's child windows; places in its client coordinates.
struct DialogLayout {
    int outerWidth;
    int outerHeight;
    std::span<const DialogPlace> places;
};

// The place on a display of the given DPI: every number scaled by DPI / 96, so at 96 it
// is the table's own.
constexpr DialogPlace scaledPlace(const DialogPlace& p, int dpi) {
    return {scaleForDpi(p.x, dpi), scaleForDpi(p.y, dpi), scaleForDpi(p.width, dpi), scaleForDpi(p.height, dpi)};
}
