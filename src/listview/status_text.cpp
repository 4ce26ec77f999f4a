/*
 * Builds the status bar and busy label texts and decides when the label and the progress bar are
 * shown. Each function works only from the values passed in and keeps no state, so calls may come
 * in any order. When several kinds of work run at once, busyLabelText names just one, by a fixed
 * priority. It returns a text even when nothing is running, so busyLabelVisible has to be asked
 * separately whether to show it.
 */
#include "listview/status_text.h"

#include <algorithm>

#include "listview/format_size.h"

namespace {

// More entries or rows than this make rendering worth a busy label.
constexpr std::uint64_t kBusyThreshold = 150;

bool thumbnailsPending(const BusyInputs& in) {
    return in.iconsView && in.thumbsDone < in.thumbsRequested;
}

// "|  12 of 40 files": the spinner, then how far work on a list of files is.
std::wstring filesSettled(wchar_t spinner, std::uint64_t done, std::uint64_t total) {
    // The parentheses make a std::wstring first; spinner + L"  " alone would be pointer arithmetic
    // on the literal. done is capped so that the text cannot read 41 of 40.
    return spinner + (L"  " + std::to_wstring(std::min(done, total)) + L" of " + std::to_wstring(total) + L" files");
}

}  // namespace

std::wstring mainStatusText(const StatusInputs& in) {
    std::wstring text = L"Folder: " + in.scanFolder;
    text += L" | Files: " + std::to_wstring(in.shownCount) + L"/" + std::to_wstring(in.entryCount);
    text += L" | Size: " + formatSize(in.shownBytes);
    text += L" | Mode: ";
    text += in.recursiveScan ? L"Recursive" : L"Current folder";
    text += L" | Date: " + in.dateLabel;
    text += L" | Preset: " + in.presetName;
    text += L" | Scan: " + std::to_wstring(in.scanDurationMs) + L" ms";
    text += L" | Render: " + std::to_wstring(in.renderDurationMs) + L" ms";
    // Unavailable takes precedence over the counts, and before any thumbnail is requested neither
    // part appears.
    if (in.iconsView && in.thumbnailsUnavailable)
        text += L" | Thumbnails: unavailable";
    else if (in.iconsView && in.thumbsRequested > 0)
        text += L" | Thumbnails: " + std::to_wstring(in.thumbsDone) + L"/" + std::to_wstring(in.thumbsRequested);
    if (in.dupFilterActive) text += L" | Duplicates: ON";
    return text;
}

std::wstring renderingStatusText(const StatusInputs& in) {
    return L"Rendering: " + std::to_wstring(in.renderedCount) + L"/" + std::to_wstring(in.viewRows) +
           L" | Folder: " + in.scanFolder + L" | Thumbnails: " + std::to_wstring(in.thumbsDone) + L"/" +
           std::to_wstring(in.thumbsRequested);
}

std::wstring scanningStatusText(const std::wstring& folder, bool recursive) {
    return L"Scanning: " + folder + (recursive ? L" (recursive) ..." : L" ...");
}

wchar_t spinnerChar(std::int32_t tick) {
    static constexpr wchar_t kSpinner[4] = {L'|', L'/', L'-', L'\\'};
    int index = tick % 4;
    // The remainder keeps the sign of tick in C++, so a negative tick would index before the
    // array: -1 gives -1, which becomes 3.
    if (index < 0) index += 4;
    return kSpinner[index];
}

std::wstring busyLabelText(const BusyInputs& in) {
    const wchar_t spinner = spinnerChar(in.spinnerTick);
    // The order of these tests is the priority: scan, reclaim, recycle, details, duplicates, then
    // thumbnails. The literal is wrapped in std::wstring because adding a wchar_t to a bare
    // literal would move a pointer.
    if (in.scanInProgress) return std::wstring(L"Scanning folder... ") + spinner;
    if (in.reclaimRunning) return L"Reclaiming space... " + filesSettled(spinner, in.reclaimDone, in.reclaimTotal);
    if (in.recycleRunning)
        return L"Moving to the Recycle Bin... " + filesSettled(spinner, in.recycleDone, in.recycleTotal);
    if (in.detailsWaiting)
        return L"Reading details...  " + std::to_wstring(std::min(in.detailsRead, in.detailsToRead)) + L" of " +
               std::to_wstring(in.detailsToRead);
    if (in.dupRunning) {
        std::wstring text = std::wstring(L"Analyzing duplicates... ") + spinner;
        // Pictures have their own branch even while their total is still 0, so that a picture
        // analysis never falls through to the byte count.
        if (in.dupReading && in.dupPictures) {
            if (in.dupPicturesToHash > 0)
                text += L"  " + std::to_wstring(std::min(in.dupPicturesHashed, in.dupPicturesToHash)) + L" of " +
                        std::to_wstring(in.dupPicturesToHash) + L" pictures";
        } else if (in.dupReading && in.dupBytesToRead > 0)
            text += L"  " + formatSize(std::min(in.dupBytesRead, in.dupBytesToRead)) + L" of " +
                    formatSize(in.dupBytesToRead) + L" read";
        return text;
    }
    // Reached when none of the work above is running, including when only rows are being rendered;
    // the counts are added only while thumbnails are outstanding.
    std::wstring text = std::wstring(L"Rendering thumbnails... ") + spinner;
    if (thumbnailsPending(in))
        text += L"  " + std::to_wstring(in.thumbsDone) + L"/" + std::to_wstring(in.thumbsRequested);
    return text;
}

bool busyLabelVisible(const BusyInputs& in) {
    // These kinds of work show the label whatever the size of the list; the threshold applies only
    // to rendering and thumbnails.
    if (in.scanInProgress || in.reclaimRunning || in.recycleRunning || in.detailsWaiting) return true;
    if (in.dupRunning && in.dupReading) return true;
    // The comparison is strict: 150 entries and 150 rows are not big, 151 of either is.
    const bool big = in.entryCount > kBusyThreshold || in.viewRows > kBusyThreshold;
    return (in.rendering || thumbnailsPending(in)) && big;
}

ProgressDecision decideProgressBar(const BusyInputs& in) {
    ProgressDecision decision;
    // A scan hides thumbnail progress, and its marquee leaves range and position at 0 because the
    // amount of work is not known.
    if (in.scanInProgress) {
        decision.visible = true;
        decision.marquee = true;
        return decision;
    }
    // The bar disappears once done reaches requested: 40 of 40 is hidden, 39 of 40 shows position
    // 39 in a range of 40.
    if (in.iconsView && in.thumbsRequested > 0 && in.thumbsDone < in.thumbsRequested) {
        decision.visible = true;
        decision.rangeMax = in.thumbsRequested;
        decision.position = in.thumbsDone;
    }
    return decision;
}
