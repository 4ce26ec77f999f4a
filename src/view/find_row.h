#pragma once
// Finding the row a user means by typing the start of a file's name in the list.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "catalog/media_entry.h"
#include "view/view_index.h"

struct FindRowRequest {
    std::wstring_view text;  // what was typed, compared case-insensitively
    std::size_t start = 0;   // the first row looked at
    bool wrap = true;        // go on from the top after the last row
    bool whole = false;      // the whole name, not its start
};

// The first row, from start on, whose entry's name starts with the text (or is the text,
// when whole). An empty text finds nothing. A text of one letter typed over and over
// ("ppp") that no name starts with goes through the rows starting with that letter, one
// row further each time, as typing in a file list does.
//
// This one reads the folded names of keys, which must describe the entries the rows
// name: a compare of a few bytes per row, no string made.
std::optional<std::size_t> findRowByName(const ViewKeyCache& keys, const ViewIndex& rows,
                                         const FindRowRequest& request);
// The same from the entries' names, for when no keys are at hand.
std::optional<std::size_t> findRowByName(const std::vector<MediaEntry>& entries, const ViewIndex& rows,
                                         const FindRowRequest& request);
