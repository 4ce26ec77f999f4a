#pragma once
// The floor of the duplicate panel's paints: its two lists (the file list and the groups
// list) as the same controls on a bare owner (see bench_panel_floor_win.cpp).
#include <windows.h>

// Where the lists are and what they hold, in the main window's client coordinates.
struct PanelScene {
    RECT fileBefore{};  // the file list before the panel was shown
    RECT fileAfter{};   // and beside it
    RECT groups{};      // the groups list
    bool groupsShownBefore = false;
    int fileRows = 0;
    int groupRows = 0;
};

// The bare lists' paints, in milliseconds (medians).
struct PanelPaintFloor {
    double fileShownMs = 0;      // the file list narrowed for the panel: the move and the paint
    double groupsShownMs = 0;    // the groups list shown with its rows: the show and the paint
    double fileRefilledMs = 0;   // the file list given its rows anew
    double groupsRefilledMs = 0; // the groups list given its rows anew
    double fileFrameMs = 0;      // the file list's frame drawn alone after a new row count
};

// The scene's lists copied from ours (styles, extended styles, columns, font) onto a bare
// owner over the main window, which answers each row with a fixed text and does nothing
// else; the panel's appearance and a refill of both lists are painted there, five times.
PanelPaintFloor barePanelPaints(HWND main, HWND fileList, HWND groupsList, const PanelScene& scene);
// The lists' places and rows in the main window as they are now.
RECT placeInClient(HWND main, HWND control);
