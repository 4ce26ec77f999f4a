/*
 * Turns plain snapshots of the program's state into finished texts and display decisions.
 * StatusInputs feeds the main and rendering status lines, while BusyInputs feeds the busy label
 * and the progress bar, so label and bar agree when given the same snapshot. The functions keep no
 * state and touch no window: the caller fills in a struct and applies the result itself.
 */
#pragma once
// TEMPORARY stand-in for the list presentation branch (status texts, busy
// label, progress bar decision, formatSize). Deleted once that branch is merged.
#include <cstdint>
#include <string>

struct StatusInputs {
    std::wstring scanFolder;
    std::int32_t shownCount = 0;
    std::uint64_t entryCount = 0;
    std::uint64_t shownBytes = 0;
    bool recursiveScan = false;
    std::wstring dateLabel;
    std::wstring presetName;
    std::uint64_t scanDurationMs = 0;
    std::uint64_t renderDurationMs = 0;
    bool iconView = false;
    std::int32_t thumbsDone = 0;
    std::int32_t thumbsRequested = 0;
    bool dupFilterActive = false;
    std::uint64_t renderedCount = 0;
    std::uint64_t viewRows = 0;
};

struct BusyInputs {
    bool scanInProgress = false;
    bool dupRunning = false;
    bool iconView = false;
    bool rendering = false;
    std::int32_t thumbsDone = 0;
    std::int32_t thumbsRequested = 0;
    std::uint64_t entryCount = 0;
    std::uint64_t viewRows = 0;
    std::int32_t spinnerTick = 0;
};

// range and position carry a meaning only when visible is true and marquee is false.
struct ProgressBarDecision {
    bool visible = false;
    bool marquee = false;
    std::int32_t range = 0;
    std::int32_t position = 0;
};

std::wstring formatSize(std::uint64_t bytes);
std::wstring mainStatusText(const StatusInputs& in);
std::wstring renderingStatusText(const StatusInputs& in);
std::wstring scanningStatusText(const std::wstring& folder, bool recursive);
std::wstring busyLabelText(const BusyInputs& in);
bool busyLabelVisible(const BusyInputs& in);
ProgressBarDecision decideProgressBar(const BusyInputs& in);
