#pragma once
// Clicks in the file list of a large view, measured on the real main window beside the
// same list control with a bare owner-data owner (see bench_clicks_win.cpp).
#include <windows.h>

#include <string>

#include "message_clock_win.h"

struct AppState;

// Prints the click, Shift+click, Ctrl+A and Delete cases for the view shown; label is
// appended to the cases' names ("-1m" over the million-file tree). Returns the longest
// message of ours among them.
double benchClicks(HWND window, AppState& state, const std::string& label);
