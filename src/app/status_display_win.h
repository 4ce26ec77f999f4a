#pragma once
// The status bar, the progress bar and the busy label with its spinner.
#include <string>

struct AppState;

// The status bar's one text.
void writeStatusText(AppState& state, const std::wstring& text);
// The rendering text while a render pass runs, else the main text.
void updateStatusText(AppState& state);
// Enters or leaves the Scanning state; entering writes the scanning text.
void setScanInProgress(AppState& state, bool scanning);
// Shows the busy label (and runs the spinner timer) while long work runs.
void updateBusyLabel(AppState& state);
// Marquee while scanning, thumbnail progress in Icons view, hidden otherwise.
void updateProgressBar(AppState& state);
// The progress bar, "Cancel thumbs" and the busy label, after the thumbnail work changed.
void updateThumbnailIndicators(AppState& state);
// Shows "Cancel thumbs" exactly in Icons view while thumbnails are outstanding or queued.
void updateCancelThumbsButton(AppState& state);
// Reads how far the running analysis is, for the busy label.
void sampleAnalysisProgress(AppState& state);
// TIMER_PROGRESS: turns the spinner (and every other tick samples the analysis's progress).
void onProgressTimer(AppState& state);
