#pragma once
// A duplicate result kept on screen after some of its files went: the files that left
// the entry list leave their groups, the others move with the entries behind them,
// groups of one leave the result, and the totals, marks and selection follow.
#include <cstdint>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_state.h"

// erased: positions of entries that are removed from the entry list (ascending, unique);
// every later position moves forward past them. unlinked: positions of entries that stay
// but no longer count in their group (they became further names of the file the group
// keeps; ascending, unique). A group left with fewer than two members leaves the result,
// the others keep their order, size and marks. The selected group stays selected when it
// is still there; otherwise the list shows every file of the result again (when it was
// narrowed to duplicates at all). Returns the groups-list row to select, or -1.
// Similar pictures differ in size: given the entry list as it was before the removal, a
// group's size becomes its largest remaining member's and its reclaimable bytes the rest.
// That list also tells which files of the selected group lie below a keep folder; without
// it none do until the group is selected again with the entry list after the removal.
std::int64_t removeFilesFromResult(DuplicateState& state, const std::vector<std::uint64_t>& erased,
                                   const std::vector<std::uint64_t>& unlinked,
                                   const std::vector<MediaEntry>* entriesBefore = nullptr);

// The position an entry moves to when the erased positions (ascending) leave the list.
std::uint64_t positionAfterErase(const std::vector<std::uint64_t>& erased, std::uint64_t position);
