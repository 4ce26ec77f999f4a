#pragma once
// Building the sort and search keys of a ViewKeyCache.
#include <vector>

#include "catalog/media_entry.h"
#include "view/view_index.h"

// Makes cache describe entries, rebuilding the keys when they were built for other entries.
void ensureViewKeys(ViewKeyCache& cache, const std::vector<MediaEntry>& entries);

// Removes entries[position]; the entries behind it move forward by one. When cache
// described the entries, it then describes the shorter list (the keys behind move
// with their entries, the ranks keep their order), so no rebuild is needed; otherwise
// it is reset. A position outside the entries changes nothing.
void eraseEntryAndKeys(std::vector<MediaEntry>& entries, ViewKeyCache& cache, std::size_t position);

// The position of a type text in ascending order: Audio, Image, Other, Video.
inline std::uint32_t typeRank(MediaKind kind) {
    switch (kind) {
        case MediaKind::Audio: return 0;
        case MediaKind::Image: return 1;
        case MediaKind::Video: return 3;
        default: return 2;  // "Other"
    }
}
