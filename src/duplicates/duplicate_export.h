#pragma once
// The duplicate result as a CSV file a spreadsheet program can read: one line
// per member, with the decision the group's marks give it. Nothing is deleted.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_state.h"

// UTF-8 with a byte-order mark, lines ending in CR LF. A header line
// "Group,Action,Size,Modified,Path", then for every group of at least two
// members, numbered from 1 as the groups list numbers them, one line per member
// inside the current entry list: KEEP or DELETE as the group's marks decide
// (the first member KEEP for a group never selected), the size in bytes, the
// last-write time as local ISO 8601 with its offset, and the full path.
std::string duplicateResultCsv(const DuplicateState& state, const std::vector<MediaEntry>& entries);

// One CSV field: quoted, with quotes doubled, when it holds a comma, a quote or
// a line break; as it is otherwise.
std::string csvField(const std::string& text);

// A last-write time (100-ns ticks since 1601 UTC) as local time in ISO 8601,
// e.g. 2024-05-01T14:34:56+02:00; empty when the C library cannot convert it.
std::string isoLocalTime(std::int64_t ticks1601);
