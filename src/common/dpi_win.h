#pragma once
// The DPI of windows and of the system, and the sizes that follow a DPI change.
// The newer DPI functions are looked up at run time, so the program still starts on a
// system without them (there it keeps to the system DPI).
#include <windows.h>

// The DPI the window is shown at: under per-monitor awareness its monitor's, otherwise
// the system's. 96 when nothing can tell.
int windowDpi(HWND window);

// The system DPI (the primary display's when the user signed in): for sizes decided
// before a window exists.
int systemDpi();

// GetSystemMetrics for the given DPI (a metric the system scales, such as SM_CXSMICON).
int systemMetricForDpi(int index, int dpi);

// Rescales the width of every column of a report-view list from one DPI to another,
// keeping any width the user has set in proportion. Nothing happens when the two are equal.
void rescaleListColumns(HWND list, int fromDpi, int toDpi);
