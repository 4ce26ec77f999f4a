#include "app/details_wait_win.h"

#include <utility>

#include "app/app_state.h"
#include "app/status_display_win.h"
#include "view/view_keys.h"

void readDetailsThen(HWND main, AppState& state, std::span<const std::uint32_t> positions, DetailsWaitDone done) {
    // Only what is still to read counts, in the label and in the wait. The kinds come from
    // the view's keys when they describe the entries: a byte each, where the entries are
    // 32 bytes each, visited in a view's order.
    const auto& entries = state.catalog.entries;
    const DetailsStore& store = state.catalog.details.get();
    const ViewKeyCache* keys = state.viewBuild.keys.get();
    if (keys && !viewKeysDescribe(*keys, entries)) keys = nullptr;
    PositionBits toRead(entries.size());
    for (const std::uint32_t position : positions) {
        if (position >= entries.size() || store.isRead(position)) continue;
        if ((keys ? keys->extensionKindOf(position).kind : entries[position].kind) != MediaKind::Other)
            toRead.add(position);
    }
    if (state.details.wait.active) endDetailsWait(main, state, false);
    if (toRead.count() == 0 || !state.details.worker) {
        if (done) done(main, state, toRead.count() == 0);
        return;
    }
    DetailsWait& wait = state.details.wait;
    wait.active = true;
    wait.positions = std::move(toRead);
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
