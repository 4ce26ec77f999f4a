#pragma once
// Where the keep folders dialog's window and controls go, in pixels at 96 DPI, scaled as
// one table like the date range dialog's.
#include "app/date_range_layout.h"

struct KeepFoldersGeometry {
    int outerWidth;
    int outerHeight;
    DialogPlace caption;  // "Files below these folders are always kept:"
    DialogPlace list;
    DialogPlace removeButton;
    DialogPlace pathEdit;
    DialogPlace addButton;
    DialogPlace browseButton;
    DialogPlace closeButton;
};

constexpr KeepFoldersGeometry kKeepFoldersGeometry{
    460, 330,
    {14, 10, 330, 18},
    {14, 30, 330, 150},
    {352, 30, 86, 26},
    {14, 190, 330, 24},
    {352, 189, 86, 26},
    {352, 221, 86, 26},
    {352, 258, 86, 26},
};

constexpr KeepFoldersGeometry keepFoldersGeometryForDpi(int dpi) {
    const KeepFoldersGeometry& g = kKeepFoldersGeometry;
    return {scaleForDpi(g.outerWidth, dpi),    scaleForDpi(g.outerHeight, dpi), scaledPlace(g.caption, dpi),
            scaledPlace(g.list, dpi),          scaledPlace(g.removeButton, dpi), scaledPlace(g.pathEdit, dpi),
            scaledPlace(g.addButton, dpi),     scaledPlace(g.browseButton, dpi), scaledPlace(g.closeButton, dpi)};
}
