#include "app/details_wait_win.h"

#include <utility>

#include "app/app_state.h"
#include "app/status_display_win.h"
#include "view/view_keys.h"

void readDetailsThen(HWND main, AppState& state, std::vector<std::uint32_t> positions, DetailsWaitDone done) {
    if (state.details.wait.active) endDetailsWait(main, state, false);
    // Only what is still to read counts, in the label and in the wait. The kinds come from
    // the view's keys when they describe the entries: a byte each, where the entries are
    // 32 bytes each, visited in a view's order.
    const auto& entries = state.catalog.entries;
    const DetailsStore& store = state.catalog.details.get();
    const ViewKeyCache* keys = state.viewBuild.keys.get();
    if (keys && !viewKeysDescribe(*keys, entries)) keys = nullptr;
    std::erase_if(positions, [&](std::uint32_t position) {
        if (position >= entries.size() || store.isRead(position)) return true;
        return (keys ? keys->extensionKindOf(position).kind : entries[position].kind) == MediaKind::Other;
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
