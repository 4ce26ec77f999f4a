// TEMPORARY stand-in for the list presentation branch; see standin_status.h.
#include "standin/standin_status.h"

#include <cstdio>

// The unit is the largest one the size reaches, counted in steps of 1024: 1023 gives "1023 B",
// 1536 gives "1.5 KB" and 5242880 gives "5.0 MB".
std::wstring formatSize(std::uint64_t bytes) {
    wchar_t buffer[64];
    const double value = static_cast<double>(bytes);
    if (bytes >= (1ull << 30)) std::swprintf(buffer, 64, L"%.1f GB", value / (1ull << 30));
    else if (bytes >= (1ull << 20)) std::swprintf(buffer, 64, L"%.1f MB", value / (1ull << 20));
    else if (bytes >= 1024) std::swprintf(buffer, 64, L"%.1f KB", value / 1024);
    else std::swprintf(buffer, 64, L"%llu B", static_cast<unsigned long long>(bytes));
    return buffer;
}

std::wstring mainStatusText(const StatusInputs& in) {
    std::wstring s = L"Folder: " + in.scanFolder + L" | Files: " + std::to_wstring(in.shownCount) + L"/" +
                     std::to_wstring(in.entryCount) + L" | Size: " + formatSize(in.shownBytes) + L" | Mode: " +
                     (in.recursiveScan ? L"Recursive" : L"Current folder") + L" | Date: " + in.dateLabel +
                     L" | Preset: " + in.presetName + L" | Scan: " + std::to_wstring(in.scanDurationMs) +
                     L" ms | Render: " + std::to_wstring(in.renderDurationMs) + L" ms";
    // The thumbnail count appears only in icon view and once something has been requested, so the
    // line never shows "0/0".
    if (in.iconView && in.thumbsRequested > 0)
        s += L" | Thumbnails: " + std::to_wstring(in.thumbsDone) + L"/" + std::to_wstring(in.thumbsRequested);
    if (in.dupFilterActive) s += L" | Duplicates: ON";
    return s;
}

std::wstring renderingStatusText(const StatusInputs& in) {
    return L"Rendering: " + std::to_wstring(in.renderedCount) + L"/" + std::to_wstring(in.viewRows) +
           L" | Folder: " + in.scanFolder + L" | Thumbnails: " + std::to_wstring(in.thumbsDone) + L"/" +
           std::to_wstring(in.thumbsRequested);
}

std::wstring scanningStatusText(const std::wstring& folder, bool recursive) {
    return L"Scanning: " + folder + (recursive ? L" (recursive) ..." : L" ...");
}

std::wstring busyLabelText(const BusyInputs& in) {
    static const wchar_t spinner[] = L"|/-\\";
    // The unsigned cast keeps the index within the four characters even for a negative tick: -1
    // becomes 4294967295, and the remainder 3 picks the backslash.
    std::wstring s(1, spinner[static_cast<std::uint32_t>(in.spinnerTick) % 4]);
    // The order sets the priority: a running scan hides the duplicate analysis, which in turn
    // hides the thumbnail progress.
    if (in.scanInProgress) return L"Scanning folder... " + s;
    if (in.dupRunning) return L"Analyzing duplicates... " + s;
    if (in.iconView && in.thumbsDone < in.thumbsRequested)
        return L"Rendering thumbnails... " + s + L"  " + std::to_wstring(in.thumbsDone) + L"/" +
               std::to_wstring(in.thumbsRequested);
    return L"Rendering thumbnails... " + s;
}

bool busyLabelVisible(const BusyInputs& in) {
    // Short lists do not bring up the label: 150 entries or rows are not enough, 151 of either
    // are.
    const bool big = in.entryCount > 150 || in.viewRows > 150;
    const bool pending = in.iconView && in.thumbsDone < in.thumbsRequested;
    // A scan shows the label whatever the list size, while rendering and pending thumbnails also
    // need a big list.
    return in.scanInProgress || ((in.rendering || pending) && big);
}

ProgressBarDecision decideProgressBar(const BusyInputs& in) {
    ProgressBarDecision d;
    // A scan has no known total here, so the bar runs as a marquee and range and position stay 0.
    if (in.scanInProgress) {
        d.visible = true;
        d.marquee = true;
    } else if (in.iconView && in.thumbsRequested > 0 && in.thumbsDone < in.thumbsRequested) {
        d.visible = true;
        // With 40 of 100 thumbnails done, range is 100 and position 40. Once both counts are
        // equal, this branch is skipped and the bar is hidden.
        d.range = in.thumbsRequested;
        d.position = in.thumbsDone;
    }
    return d;
}
