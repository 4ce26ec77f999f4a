#pragma once
// Building the sort and search keys of a ViewKeyCache.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catalog/media_entry.h"
#include "view/view_index.h"

// One folded name of the keys, read unit by unit.
struct FoldedNameRef {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;  // code units
    bool wide = false;     // stored in whole units rather than a byte each

    wchar_t operator[](std::size_t k) const {
        if (!wide) return static_cast<wchar_t>(bytes[k]);
        wchar_t unit;
        std::memcpy(&unit, bytes + k * sizeof(wchar_t), sizeof unit);
        return unit;
    }
};

// The folded name of the entry at position (keys built).
FoldedNameRef foldedNameOf(const ViewKeyCache& cache, std::size_t position);

// The rank of each entry's folded name (equal names share one), from the name order:
// for the sorts that compare names beside another key.
std::vector<std::uint32_t> nameRanksOf(const ViewKeyCache& cache);

// Bytes the keys' vectors hold (their capacity), for measuring what the keys cost.
std::size_t viewKeyBytes(const ViewKeyCache& cache);

// Makes cache describe entries, rebuilding the keys when they were built for other entries.
void ensureViewKeys(ViewKeyCache& cache, const std::vector<MediaEntry>& entries);

// Whether cache holds the keys of entries (same count, storage and sampled contents).
bool viewKeysDescribe(const ViewKeyCache& cache, const std::vector<MediaEntry>& entries);

// Removes entries[position]; the entries behind it move forward by one. When cache
// described the entries, it then describes the shorter list (the keys behind move
// with their entries, the ranks keep their order), so no rebuild is needed; otherwise
// it is reset. A position outside the entries changes nothing.
void eraseEntryAndKeys(std::vector<MediaEntry>& entries, ViewKeyCache& cache, std::size_t position);

// Removes the entries at positions (ascending; others and positions outside the entries
// are ignored) in one pass, keeping the keys as eraseEntryAndKeys does for one.
void eraseEntriesAndKeys(std::vector<MediaEntry>& entries, ViewKeyCache& cache,
                         const std::vector<std::uint64_t>& positions);

// The position of a type text in ascending order: Audio, Image, Other, Video.
inline std::uint32_t typeRank(MediaKind kind) {
    switch (kind) {
        case MediaKind::Audio: return 0;
        case MediaKind::Image: return 1;
        case MediaKind::Video: return 3;
        default: return 2;  // "Other"
    }
}
