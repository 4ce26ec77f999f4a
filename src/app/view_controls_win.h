#pragma once
// The controls that set the view parameters: search box, type, preset and date
// boxes, column headers and the Top 200 command.
#include <windows.h>

#include "view/view_index.h"

struct AppState;

// applyQuickPreset, then the type and date boxes show the new filters (and the
// date box's custom item the new range for Recent48h). Builds nothing.
void applyPresetToControls(AppState& state, QuickPreset preset);
// Relabels item 4 of the date box with the custom range.
void updateCustomRangeItem(AppState& state);

void onSearchChanged(HWND mainWindow, AppState& state);
void onSearchTimer(HWND mainWindow, AppState& state);
void focusSearchBox(AppState& state);
void onTypeChanged(HWND mainWindow, AppState& state);
void onPresetChanged(HWND mainWindow, AppState& state);
void onDateChanged(HWND mainWindow, AppState& state);
void onColumnClicked(HWND mainWindow, AppState& state, int column);
void onTop200(HWND mainWindow, AppState& state);
