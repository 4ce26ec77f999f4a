#include "app/details_wait_win.h"

#include "app/app_state.h"
#include "catalog/file_details.h"

void readDetailsThen(HWND main, AppState& state, std::vector<std::uint64_t> positions, DetailsWaitDone done) {
    const auto& entries = state.catalog.entries;
    for (const std::uint64_t position : positions) {
        if (position >= entries.size() || state.catalog.details.get().isRead(position)) continue;
        const MediaEntry& entry = entries[static_cast<std::size_t>(position)];
        state.catalog.details.edit().put(position, readFileDetails(entry.path, entry.kind));
    }
    if (done) done(main, state, true);
}
