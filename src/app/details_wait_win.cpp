#include "app/details_wait_win.h"

#include <utility>

#include "app/app_state.h"
#include "app/status_display_win.h"

void readDetailsThen(HWND main, AppState& state, std::vector<std::uint64_t> positions, DetailsWaitDone done) {
    if (state.details.wait.active) endDetailsWait(main, state, false);
    // Only what is still to read counts, in the label and in the wait.
    const auto& entries = state.catalog.entries;
    const DetailsStore& store = state.catalog.details.get();
    std::erase_if(positions, [&](std::uint64_t position) {
        return position >= entries.size() || entries[static_cast<std::size_t>(position)].kind == MediaKind::Other ||
               store.isRead(position);
    });
    if (positions.empty() || !state.details.worker) {
        if (done) done(main, state, positions.empty());
        return;
    }
    DetailsWait& wait = state.details.wait;
    wait.active = true;
    wait.positions = std::move(positions);
    wait.next = 0;
    wait.read = 0;
    wait.version = state.catalog.entriesVersion;
    wait.then = std::move(done);
    updateBusyLabel(state);
    readNextDetails(main, state, true);  // the view's job gives way at once
}

bool waitingForDetails(const AppState& state) { return state.details.wait.active; }

void endDetailsWait(HWND main, AppState& state, bool complete) {
    DetailsWait& wait = state.details.wait;
    if (!wait.active) return;
    DetailsWaitDone then = std::move(wait.then);
    wait = DetailsWait{};
    updateBusyLabel(state);
    // The view's rows are walked again from those in sight: the wait took the worker's turn.
    readDetailsOfView(main, state);
    if (then) then(main, state, complete);
}
