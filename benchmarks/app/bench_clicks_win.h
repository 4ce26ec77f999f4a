#pragma once
// Clicks in the file list of a large view, measured on the real main window beside the
// same list control with a bare owner-data owner (see bench_clicks_win.cpp).
#include <windows.h>

#include <string>

#include "message_clock_win.h"

struct AppState;

// Prints the click, Shift+click, Ctrl+A and Delete cases for the view shown; label is
// appended to the cases' names ("-1m" over the million-file tree). Also paints the list
// anew, ours and the bare one, the floor of the list's paints.
struct ClickFigures {
    double longestMs = 0;        // the longest message of our clicks
    double listPaintMs = 0;      // our list painted anew, with its header
    double bareListPaintMs = 0;  // the bare list the same
};

ClickFigures benchClicks(HWND window, AppState& state, const std::string& label);
