#pragma once
// Which entries lie below a keep folder, a flag per entry position, worked out once for
// the keep folders and the entries as they are. Narrowing the groups list to the groups
// with a kept copy then reads one flag per member instead of comparing each member's
// path, which over a million duplicates is far more than a message may take. Portable.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/keep_folders.h"

struct KeptEntries {
    std::vector<bool> below;               // by entry position: below a keep folder
    std::vector<std::wstring> folderKeys;  // the keys of the keep folders they answer
    std::uint64_t entriesVersion = 0;      // the version of the entries they answer
    bool known = false;
};

// The flags of every entry for the keep folders, stamped with the entries' version.
KeptEntries keptEntriesOf(const std::vector<MediaEntry>& entries, const KeepFolders& keep,
                          std::uint64_t entriesVersion);

// Whether the flags answer these keep folders and this version of the entries.
bool keptEntriesFit(const KeptEntries& kept, const KeepFolders& keep, std::uint64_t entriesVersion);

// Whether the entry at position lies below a keep folder; a position past the flags does not.
inline bool isKeptEntry(const KeptEntries& kept, std::uint64_t position) {
    return position < kept.below.size() && kept.below[static_cast<std::size_t>(position)];
}

// The entries at the removed positions (ascending, each once) were erased, making the
// entries' version newVersion: the flags follow when they answered the entries before,
// and are dropped otherwise.
void eraseFromKeptEntries(KeptEntries& kept, const std::vector<std::uint64_t>& removed, std::uint64_t versionBefore,
                          std::uint64_t newVersion);
