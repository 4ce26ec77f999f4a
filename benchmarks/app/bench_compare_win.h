#pragma once
// The Compare window measured on the real main window (see bench_compare_win.cpp).
#include <windows.h>

// Prints the compare-open case over the photo set; returns the exit code.
int benchCompare(HINSTANCE instance);
