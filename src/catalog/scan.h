#pragma once
// Turning one folder into media entries: the flat and the recursive listing.
// Runs on a scan worker; no Win32 type here.
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/media_entry.h"

// What a scan worker posts back with WM_APP_SCAN_DONE.
struct ScanResult {
    std::uint64_t generation = 0;
    std::wstring folder;
    std::vector<MediaEntry> entries;  // enumeration order
    // What the requester's preparation step derived from the entries on the worker
    // (empty when there was none or it failed); the receiver knows its type.
    std::any prepared;
};

// The folder's own media files, in listing order. Empty when the folder does
// not exist, is not a folder or cannot be opened.
std::vector<MediaEntry> scanFolderFlat(const std::wstring& folder);

// The folder's media files and those of every folder below it, depth-first in
// listing order; directory links and junctions are not followed; folders that
// refuse access count as empty.
std::vector<MediaEntry> scanFolderRecursive(const std::wstring& folder);
