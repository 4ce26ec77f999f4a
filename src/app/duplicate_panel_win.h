#pragma once
// The duplicate results panel on screen: the groups list, the keep-policy box and its
// four buttons.
#include <windows.h>

struct AppState;

// Shows the groups list when the result has group rows, hides it otherwise, then
// updateDuplicateControls.
void fillDuplicateGroups(HWND mainWindow, AppState& state);
// Shows, hides, enables and disables the keep-policy box and the four buttons, then lays
// the window out when the panel appears or goes.
void updateDuplicateControls(HWND mainWindow, AppState& state);

// The keep-policy box's selection changed.
void onKeepPolicyChanged(HWND mainWindow, AppState& state);
// "Apply policy", "Mark selected KEEP" / "Mark selected DELETE", "Clear manual".
void onApplyPolicy(HWND mainWindow, AppState& state);
void onMarkSelected(HWND mainWindow, AppState& state, bool keep);
void onClearManual(HWND mainWindow, AppState& state);
