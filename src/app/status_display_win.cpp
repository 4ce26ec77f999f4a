#include "app/status_display_win.h"

#include <windows.h>
#include <commctrl.h>

#include "app/app_state.h"
#include "app/details_wait_win.h"
#include "app/ids.h"
#include "common/window_visibility_win.h"
#include "listview/status_text.h"
#include "thumbs/thumb_pipeline_win.h"
#include "view/date_filter.h"
#include "view/presets.h"

namespace {

constexpr UINT kMarqueeIntervalMs = 35;

// A running analysis that reads file contents (every mode but size only) and
// publishes how far it is.
bool analysisReadsFiles(const DuplicateState& dup) {
    return dup.dupRunning && dup.dupProgress && dup.dupMode != DuplicateMode::SizeOnly;
}

StatusInputs statusInputsOf(const AppState& state) {
    StatusInputs in;
    in.scanFolder = state.catalog.scanFolder;
    in.shownCount = static_cast<std::uint64_t>(state.list.shownCount);
    in.entryCount = state.catalog.entries.size();
    in.shownBytes = state.list.shownBytes;
    in.recursiveScan = state.catalog.recursiveScan;
    in.dateLabel = dateFilterLabel(state.view.dateFilter, state.view.customStart, state.view.customEnd);
    in.presetName = presetStatusName(state.view.activePreset);
    in.scanDurationMs = state.catalog.scanDurationMs;
    in.renderDurationMs = state.list.renderDurationMs;
    in.iconsView = iconView(state);
    in.thumbsDone = state.thumbs.thumbsDone;
    in.thumbsRequested = state.thumbs.thumbsRequested;
    in.thumbnailsUnavailable = !state.thumbs.workerRunning;
    in.dupFilterActive = state.dup.dupFilterActive;
    in.renderedCount = state.list.renderedCount;
    in.viewRows = state.viewIndex.size();
    return in;
}

BusyInputs busyInputsOf(const AppState& state) {
    BusyInputs in;
    in.scanInProgress = state.catalog.scanInProgress;
    in.dupRunning = state.dup.dupRunning;
    in.iconsView = iconView(state);
    in.rendering = state.list.rendering;
    in.thumbsDone = state.thumbs.thumbsDone;
    in.thumbsRequested = state.thumbs.thumbsRequested;
    in.entryCount = state.catalog.entries.size();
    in.viewRows = state.viewIndex.size();
    in.spinnerTick = state.list.spinnerTick;
    in.dupReading = analysisReadsFiles(state.dup);
    in.dupBytesRead = state.list.analysisBytesRead;
    in.dupBytesToRead = state.list.analysisBytesToRead;
    in.dupPictures = state.dup.dupMode == DuplicateMode::SimilarPictures;
    in.dupPicturesHashed = state.list.analysisPicturesHashed;
    in.dupPicturesToHash = state.list.analysisPicturesToHash;
    in.reclaimRunning = state.dup.reclaim.running;
    in.reclaimTotal = state.dup.reclaim.total;
    in.reclaimDone = filesDone(state.dup.reclaim);
    in.recycleRunning = state.recycle.running;
    in.recycleTotal = state.recycle.total;
    in.recycleDone = filesDone(state.recycle);
    in.detailsWaiting = state.details.wait.active;
    in.detailsRead = state.details.wait.read;
    in.detailsToRead = state.details.wait.positions.count();
    return in;
}

// Whether the status bar already shows text: setting the same text again still
// repaints the bar.
bool statusBarShows(HWND bar, const std::wstring& text) {
    const LRESULT lengthAndType = SendMessageW(bar, SB_GETTEXTLENGTHW, 0, 0);
    if (static_cast<std::size_t>(LOWORD(lengthAndType)) != text.size()) return false;
    std::wstring shown(text.size() + 1, L'\0');
    SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(shown.data()));
    shown.resize(text.size());
    return shown == text;
}

}  // namespace

void writeStatusText(AppState& state, const std::wstring& text) {
    HWND bar = state.controls.statusBar;
    // The bar draws a new text on the spot, 2-4 ms under Wine inside the message that
    // changed it (a scan's arrival, a view shown): it is drawn by the next paint instead.
    if (bar && !statusBarShows(bar, text))
        changeUndrawn(bar, [&] { SendMessageW(bar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str())); });
}

void updateStatusText(AppState& state) {
    const StatusInputs in = statusInputsOf(state);
    writeStatusText(state, state.list.rendering ? renderingStatusText(in) : mainStatusText(in));
}

void setScanInProgress(AppState& state, bool scanning) {
    state.catalog.scanInProgress = scanning;
    if (scanning) writeStatusText(state, scanningStatusText(state.catalog.scanFolder, state.catalog.recursiveScan));
    updateProgressBar(state);
    updateCancelThumbsButton(state);
}

namespace {

// Work the busy label's Cancel stops.
bool cancellableWork(const AppState& state) {
    return state.dup.reclaim.running || state.recycle.running || waitingForDetails(state);
}

// A static control draws a new text on the spot: the same text is not set again, and a
// new one is drawn by the next paint rather than inside the message that changed it.
void setTextIfChanged(HWND control, const std::wstring& text) {
    const int length = GetWindowTextLengthW(control);
    if (length == static_cast<int>(text.size())) {
        std::wstring shown(text.size() + 1, L'\0');
        GetWindowTextW(control, shown.data(), length + 1);
        shown.resize(text.size());
        if (shown == text) return;
    }
    changeUndrawn(control, [&] { SetWindowTextW(control, text.c_str()); });
}

}  // namespace

void updateBusyLabel(AppState& state) {
    HWND label = state.controls.busyLabel;
    if (!label) return;
    const BusyInputs in = busyInputsOf(state);
    HWND cancel = state.controls.cancelReclaimButton;
    const bool showCancel = cancel && cancellableWork(state);
    const bool cancelShown = cancel && markedVisible(cancel);
    // Called for every batch a worker hands in: only what changes is changed, each change
    // being a round trip to the window system (and a new text a paint, on the spot).
    if (busyLabelVisible(in)) {
        setTextIfChanged(label, busyLabelText(in));
        if (!markedVisible(label)) {
            ShowWindow(label, SW_SHOW);
            SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            SetTimer(state.window, TIMER_PROGRESS, kProgressPeriodMs, nullptr);
            // The Cancel of the label's work sits on the label's band, above it.
            if (showCancel) SetWindowPos(cancel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else if (showCancel && !cancelShown) {
            SetWindowPos(cancel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    } else if (markedVisible(label)) {
        KillTimer(state.window, TIMER_PROGRESS);
        ShowWindow(label, SW_HIDE);
    }
    if (cancel && cancelShown != showCancel) ShowWindow(cancel, showCancel ? SW_SHOW : SW_HIDE);
}

void updateProgressBar(AppState& state) {
    HWND bar = state.controls.progressBar;
    if (!bar) return;
    const ProgressDecision d = decideProgressBar(busyInputsOf(state));
    if (d.marquee) {
        ShowWindow(bar, SW_SHOW);
        SendMessageW(bar, PBM_SETMARQUEE, TRUE, kMarqueeIntervalMs);
        return;
    }
    SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    if (d.visible) {
        SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(d.rangeMax));
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(d.position), 0);
    }
    ShowWindow(bar, d.visible ? SW_SHOW : SW_HIDE);
}

void sampleAnalysisProgress(AppState& state) {
    const DuplicateProgress* progress = state.dup.dupProgress.get();
    state.list.analysisBytesRead = progress ? progress->bytesRead.load(std::memory_order_relaxed) : 0;
    state.list.analysisBytesToRead = progress ? progress->bytesToRead.load(std::memory_order_relaxed) : 0;
    state.list.analysisPicturesHashed = progress ? progress->picturesHashed.load(std::memory_order_relaxed) : 0;
    state.list.analysisPicturesToHash = progress ? progress->picturesToHash.load(std::memory_order_relaxed) : 0;
}

void onProgressTimer(AppState& state) {
    ++state.list.spinnerTick;
    // The spinner turns every tick; the figures change every other one (240 ms).
    if (state.list.spinnerTick % 2 == 0) sampleAnalysisProgress(state);
    updateBusyLabel(state);
}

void updateCancelThumbsButton(AppState& state) {
    if (HWND button = state.controls.cancelThumbsButton)
        ShowWindow(button, thumbnailsOutstanding(state.thumbs, iconView(state)) ? SW_SHOW : SW_HIDE);
}

void updateThumbnailIndicators(AppState& state) {
    updateProgressBar(state);
    updateCancelThumbsButton(state);
    updateBusyLabel(state);
}
