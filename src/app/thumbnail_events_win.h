#pragma once
// What the main window does with the thumbnail pipeline's messages and commands.
#include <windows.h>

struct AppState;

// WM_APP_THUMB_READY: a current result is cached and shown; the status displays follow.
void onThumbReady(HWND mainWindow, AppState* state, LPARAM payload);
// TIMER_THUMB_DISPLAYS: the displays catch up with the thumbnails delivered meanwhile.
void onThumbDisplaysTimer(AppState& state);
// TIMER_THUMB_REDRAW: the rows given thumbnails meanwhile are drawn again.
void onThumbRedrawTimer(AppState& state);
// "Cancel thumbs".
void onCancelThumbs(AppState& state);
// The file list's own scrolling (scroll bar, wheel, keys) reaches the scroll hook too
// (the list handles those messages itself and never passes them to the main window),
// and a new size lays the Icons view's grid out again.
void watchListScrolling(HWND mainWindow, AppState& state);
// Before the state goes: the list stops reporting to it.
void unwatchListScrolling(AppState& state);
