#pragma once
// One file moved into a folder without ever overwriting anything: a rename on the same
// volume, else a copy written through and compared with the file before the file is
// deleted. Whatever fails, the file stays where it was and no partial copy is left.
#include <cstdint>
#include <limits>
#include <string>

#include "duplicates/file_checks_win.h"

struct MoveOptions {
    // For tests: always copy, as between two volumes, and fail the copy's writes once this
    // many bytes are written, as a volume that refuses them.
    bool alwaysCopy = false;
    std::uint64_t failWritesAfter = std::numeric_limits<std::uint64_t>::max();
};

struct MoveOutcome {
    bool moved = false;
    std::wstring destination;  // where the file is now, when moved
    std::wstring reason;       // why it was not, when not
};

// Names tried in the folder before the move gives up: "a.jpg", "a (2).jpg", ...
constexpr unsigned kMaxNumberedNames = 9999;

// Moves the file (still as planned: size and last-write time) into the folder, made with
// its parents as needed, under its own name, or the first of the numbered names that is
// free.
MoveOutcome moveIntoFolder(const PlannedFile& file, const std::wstring& folder, const std::wstring& name,
                           const MoveOptions& options, CompareBuffers& buffers);
