#pragma once
// Files that went from the disk through one of the program's own actions (Delete, Move
// to Recycle Bin, Reclaim space) leave the list, while a duplicate result stays on
// screen without them.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/media_entry.h"

struct AppState;

// Where the entry of a file is now: normally where it was; looked up by path should the
// entries have changed meanwhile (a scan, another removal), the index made once.
class EntryFinder {
public:
    explicit EntryFinder(const std::vector<MediaEntry>& entries) : entries_(entries) {}
    std::optional<std::uint64_t> find(std::uint64_t position, const std::wstring& path);

private:
    const std::vector<MediaEntry>& entries_;
    std::unordered_map<std::wstring, std::uint64_t> byPath_;
};

// removed: entry positions of files that are gone; they leave the entries, the list and
// their groups. unlinked: positions of files that stay but no longer count in their
// duplicate group (they became further names of the file it keeps). Groups left with one
// member leave the groups list, the totals are recomputed, the other marks stay, and the
// selected group stays selected while it exists. Positions may come in any order;
// positions outside the entries are ignored.
void forgetRemovedFiles(HWND mainWindow, AppState& state, std::vector<std::uint64_t> removed,
                        std::vector<std::uint64_t> unlinked = {});
