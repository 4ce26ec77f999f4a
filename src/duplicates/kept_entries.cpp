/*
 * Tests each entry's path against the keep folders once and stores the answers as flags by
 * position, stamped with the folder keys and the entries' version. Comparing that stamp with the
 * current folders and version shows whether the flags still apply. When entries are erased,
 * matching flags shift along and take the new version, which saves testing the paths again.
 */
#include "duplicates/kept_entries.h"

#include "common/background_priority.h"
#include "common/erase_positions.h"

namespace {

// Entries compared between two chances for the window to go first (on a worker).
constexpr std::size_t kEntriesBetweenGivingWay = 1 << 16;

std::vector<std::wstring> keysOf(const KeepFolders& keep) {
    std::vector<std::wstring> keys;
    keys.reserve(keep.folders.size());
    for (const KeepFolder& folder : keep.folders) keys.push_back(folder.key);
    return keys;
}

}  // namespace

KeptEntries keptEntriesOf(const std::vector<MediaEntry>& entries, const KeepFolders& keep,
                          std::uint64_t entriesVersion) {
    KeptEntries kept;
    kept.folderKeys = keysOf(keep);
    kept.entriesVersion = entriesVersion;
    kept.below.assign(entries.size(), false);
    if (!keep.folders.empty())
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // True at the last index of each block, 65535 first, so a list of fewer than 65536
            // entries never gives way.
            if (i % kEntriesBetweenGivingWay == kEntriesBetweenGivingWay - 1) giveWayToUserInterface();
            kept.below[i] = isBelowKeepFolder(keep, entries[i].path);
        }
    kept.known = true;
    return kept;
}

bool keptEntriesFit(const KeptEntries& kept, const KeepFolders& keep, std::uint64_t entriesVersion) {
    if (!kept.known || kept.entriesVersion != entriesVersion || kept.folderKeys.size() != keep.folders.size())
        return false;
    // Compared in order: the same folders listed differently do not fit.
    for (std::size_t i = 0; i < keep.folders.size(); ++i)
        if (kept.folderKeys[i] != keep.folders[i].key) return false;
    return true;
}

void eraseFromKeptEntries(KeptEntries& kept, const std::vector<std::uint64_t>& removed, std::uint64_t versionBefore,
                          std::uint64_t newVersion) {
    // Flags for another version may sit at other positions, so erasing by these would shift the
    // wrong ones.
    if (!kept.known || kept.entriesVersion != versionBefore) {
        kept = KeptEntries{};
        return;
    }
    eraseAtPositions(kept.below, removed);
    kept.entriesVersion = newVersion;
}
