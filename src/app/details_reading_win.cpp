#include "app/details_reading_win.h"

#include <commctrl.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/status_display_win.h"
#include "catalog/file_details.h"
#include "common/app_messages.h"
#include "common/post_result_win.h"
#include "listview/list_view_win.h"

namespace {

// Files a job reads: small, so that a scroll is answered after a few files at most.
constexpr std::size_t kJobFiles = 24;
// Rows looked at for one job: a view already read is walked in a few such steps, each
// in a message of its own, instead of in one long message.
constexpr std::size_t kRowsLookedAtPerJob = 1 << 16;

bool wanted(const AppState& state, std::uint64_t position) {
    const auto& entries = state.catalog.entries;
    return position < entries.size() && entries[static_cast<std::size_t>(position)].kind != MediaKind::Other &&
           !state.catalog.details.get().isRead(position);
}

DetailsTask taskOf(const AppState& state, std::uint64_t position) {
    const MediaEntry& entry = state.catalog.entries[static_cast<std::size_t>(position)];
    return DetailsTask{position, entry.path, entry.kind};
}

// The next job: the waiting work's positions first, then the view's rows.
DetailsJob nextJob(AppState& state, bool& forWait, bool& lookedFar) {
    DetailsJob job;
    job.version = state.catalog.entriesVersion;
    forWait = false;
    lookedFar = false;
    DetailsWait& wait = state.details.wait;
    std::size_t looked = 0;
    if (wait.active) {
        forWait = true;
        while (job.tasks.size() < kJobFiles && looked++ < kRowsLookedAtPerJob) {
            const std::optional<std::size_t> position = wait.positions.nextFrom(wait.next);
            if (!position) {
                wait.next = wait.positions.size();
                break;
            }
            wait.next = *position + 1;
            if (wanted(state, *position)) job.tasks.push_back(taskOf(state, *position));
            else ++wait.read;  // read meanwhile
        }
        lookedFar = looked > kRowsLookedAtPerJob;
        return job;
    }
    // Every entry read already (a large view read through): the rows need no walk, which
    // at a million rows would take a dozen messages after every change of the view.
    if (state.catalog.details.get().readCount() >= state.catalog.entries.size()) return job;
    NearestRows& rows = state.details.rows;
    while (job.tasks.size() < kJobFiles) {
        if (looked++ >= kRowsLookedAtPerJob) {
            lookedFar = true;
            break;
        }
        const std::optional<std::size_t> row = rows.next();
        if (!row) break;
        if (*row >= state.viewIndex.size()) continue;
        const std::uint64_t position = state.viewIndex[*row];
        if (wanted(state, position)) job.tasks.push_back(taskOf(state, position));
    }
    return job;
}

bool waitComplete(const DetailsWait& wait) { return wait.next >= wait.positions.size(); }

// Ends the wait whose reads are all in: its work goes on.
void finishWaitWhenRead(HWND main, AppState& state) {
    DetailsReading& reading = state.details;
    if (!reading.wait.active || !waitComplete(reading.wait) || (reading.jobRunning && reading.jobForWait)) return;
    endDetailsWait(main, state, reading.wait.version == state.catalog.entriesVersion);
}

// Redraws the rows in sight that the reads changed (Details view only: icons show no details).
void redrawReadRows(const AppState& state, const DetailsBatch& batch) {
    if (iconView(state) || batch.read.empty()) return;
    HWND list = state.controls.fileList;
    const VisibleWindow window = listVisibleWindow(list, false);
    std::int64_t low = -1, high = -1;
    for (const auto& [position, details] : batch.read) {
        const std::int64_t row = rowOfPosition(state.viewIndex, position, static_cast<std::size_t>(window.start),
                                               static_cast<std::size_t>(window.end));
        if (row < 0) continue;
        low = low < 0 ? row : std::min<std::int64_t>(low, row);
        high = std::max<std::int64_t>(high, row);
    }
    if (low >= 0) ListView_RedrawItems(list, static_cast<int>(low), static_cast<int>(high));
}

}  // namespace

void startDetailsReading(HWND main, AppState& state) {
    try {
        state.details.worker = std::make_unique<DetailsWorker>(
            [main](std::unique_ptr<DetailsBatch> batch) { postResult(main, WM_APP_DETAILS_READ, std::move(batch)); },
            [](const std::wstring& path, MediaKind kind) { return readFileDetails(path, kind); });
    } catch (...) {
        state.details.worker.reset();  // no thread: the columns stay empty
    }
}

void stopDetailsReading(AppState& state) { state.details.worker.reset(); }

void readNextDetails(HWND main, AppState& state, bool replace) {
    DetailsReading& reading = state.details;
    if (!reading.worker || (reading.jobRunning && !replace)) return;
    // Positions of another version name other files: the wait's work cannot go on.
    if (reading.wait.active && reading.wait.version != state.catalog.entriesVersion)
        return endDetailsWait(main, state, false);
    bool forWait = false, lookedFar = false;
    DetailsJob job = nextJob(state, forWait, lookedFar);
    if (job.tasks.empty() && !lookedFar) {
        // Nothing left to read. A running job that is not replaced still comes back.
        if (!reading.jobRunning) finishWaitWhenRead(main, state);
        return;
    }
    job.generation = ++reading.generation;
    reading.jobRunning = true;
    reading.jobForWait = forWait;
    // An empty job comes straight back: the walk goes on in the next message.
    reading.worker->submit(std::move(job));
}

void readDetailsOfView(HWND main, AppState& state) {
    const VisibleWindow window = listVisibleWindow(state.controls.fileList, iconView(state));
    state.details.rows.reset(state.viewIndex.size(), static_cast<std::size_t>(window.start),
                             static_cast<std::size_t>(window.end - std::min(window.end, window.start)));
    readNextDetails(main, state, !state.details.wait.active);
}

void onDetailsRowsInSight(HWND main, AppState& state, int first, int last) {
    if (first < 0 || last < first) return;
    state.details.rows.reset(state.viewIndex.size(), static_cast<std::size_t>(first),
                             static_cast<std::size_t>(last - first) + 1);
    readNextDetails(main, state, !state.details.wait.active);
}

void onDetailsRead(HWND main, AppState* state, LPARAM payload) {
    std::unique_ptr<DetailsBatch> batch = takePostedResult<DetailsBatch>(payload);
    if (!state || !batch) return;
    DetailsReading& reading = state->details;
    // Reads of files whose positions still name them are kept whichever job they came from.
    if (batch->version == state->catalog.entriesVersion && !batch->read.empty()) {
        DetailsStore& store = state->catalog.details.edit();
        for (const auto& [position, details] : batch->read)
            if (position < state->catalog.entries.size()) store.put(position, details);
        redrawReadRows(*state, *batch);
    }
    if (batch->generation != reading.generation) return;  // a newer job runs
    // A job for the wait is never replaced (only the view's are), so it read all it was given.
    if (reading.jobForWait) reading.wait.read += batch->read.size();
    reading.jobRunning = false;
    readNextDetails(main, *state, false);
    if (reading.wait.active) updateBusyLabel(*state);
}
