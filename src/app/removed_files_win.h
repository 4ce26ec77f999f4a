#pragma once
// Files that went from the disk through one of the program's own actions leave the
// list, while a duplicate result stays on screen without them.
#include <windows.h>

#include <cstdint>
#include <vector>

struct AppState;

// removed: entry positions of files that are gone; they leave the entries, the list and
// their groups. unlinked: positions of files that stay but no longer count in their
// duplicate group (they became further names of the file it keeps). Groups left with one
// member leave the groups list, the totals are recomputed, the other marks stay, and the
// selected group stays selected while it exists. Positions may come in any order;
// positions outside the entries are ignored.
void forgetRemovedFiles(HWND mainWindow, AppState& state, std::vector<std::uint64_t> removed,
                        std::vector<std::uint64_t> unlinked = {});
