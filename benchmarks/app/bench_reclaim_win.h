#pragma once
// "Reclaim space" measured on the real main window (see bench_reclaim_win.cpp).
#include <windows.h>

// Prints the reclaim-hardlink, reclaim-recycle, reclaim-move and ui-reclaim cases; returns the exit code.
int benchReclaim(HINSTANCE instance);
