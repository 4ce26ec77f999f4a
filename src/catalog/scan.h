#pragma once
// Turning one folder into media entries: the flat and the recursive listing.
// Runs on a scan worker; no Win32 type here.
#include <any>
#include <atomic>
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

// Lets a scan end early once nobody can use its result: the requester publishes the
// generation of its newest scan, and a walk of any other generation stops at the next
// folder (or within a long one), giving back everything it gathered.
struct ScanStop {
    const std::atomic<std::uint64_t>* newest = nullptr;  // none: the walk always runs to its end
    std::uint64_t generation = 0;
    bool requested() const { return newest && newest->load(std::memory_order_relaxed) != generation; }
};

// The folder's own media files, in listing order. Empty when the folder does
// not exist, is not a folder or cannot be opened, or when stopped.
std::vector<MediaEntry> scanFolderFlat(const std::wstring& folder, const ScanStop& stop = {});

// The folder's media files and those of every folder below it, depth-first in
// listing order; directory links and junctions are not followed; folders that
// refuse access count as empty. Empty when stopped.
std::vector<MediaEntry> scanFolderRecursive(const std::wstring& folder, const ScanStop& stop = {});
