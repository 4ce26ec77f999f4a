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
    // Shown while "Move to a folder" is chosen.
    DialogPlace folderLabel;
    DialogPlace folderEdit;
    DialogPlace browseButton;
    DialogPlace folderNote;  // two lines
    DialogPlace reclaimButton;
    DialogPlace cancelButton;
};

constexpr ReclaimGeometry kReclaimGeometry{
    440, 252,
    {14, 12, 400, 52},   // the summary, two lines
    {14, 78, 60, 20},    // "Method:"
    {80, 74, 334, 200},
    {14, 112, 60, 20},   // "Folder:"
    {80, 108, 246, 24},
    {332, 107, 82, 26},
    {80, 138, 334, 34},
    {236, 180, 86, 26},
    {328, 180, 86, 26},
};

constexpr ReclaimGeometry reclaimGeometryForDpi(int dpi) {
    const ReclaimGeometry& g = kReclaimGeometry;
    return {scaleForDpi(g.outerWidth, dpi),    scaleForDpi(g.outerHeight, dpi),   scaledPlace(g.summary, dpi),
            scaledPlace(g.methodLabel, dpi),   scaledPlace(g.methodCombo, dpi),   scaledPlace(g.folderLabel, dpi),
            scaledPlace(g.folderEdit, dpi),    scaledPlace(g.browseButton, dpi),  scaledPlace(g.folderNote, dpi),
            scaledPlace(g.reclaimButton, dpi), scaledPlace(g.cancelButton, dpi)};
}
