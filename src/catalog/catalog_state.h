#pragma once
// The catalog's part of the application state: the current scan and its entries.
// Touched only by the user-interface thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/details_store.h"
#include "catalog/entry_list.h"
#include "catalog/media_entry.h"

struct CatalogState {
    std::wstring scanFolder;            // folder of the current scan, then of the accepted one
    bool recursiveScan = false;         // the "Recursive" box; copied into each scan request
    std::uint64_t scanGeneration = 0;   // scans started; the first scan has generation 1
    bool scanInProgress = false;        // a scan of the current generation runs
    EntryList entries;                  // entries of the last accepted scan
    SharedDetails details;              // what the headers of the entries said, by position
    // Bumped whenever positions stop naming the entries they named (new entries, an
    // erase): work done for positions of another version is dropped.
    std::uint64_t entriesVersion = 0;
    std::uint64_t scanStartTick = 0;    // GetTickCount64 at scan start
    std::uint64_t scanDurationMs = 0;   // duration of the last accepted scan
    bool suppressTreeSelection = false; // set while the shell selects tree items itself
    // scanGeneration as the scan workers may read it: a worker whose generation is no
    // longer the newest stops early. Shared with the workers, which may outlive the state.
    std::shared_ptr<std::atomic<std::uint64_t>> newestScan = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// Makes every earlier scan obsolete; returns the new generation. Running workers of
// older generations see it and stop.
inline std::uint64_t advanceScanGeneration(CatalogState& catalog) {
    const std::uint64_t generation = ++catalog.scanGeneration;
    catalog.newestScan->store(generation, std::memory_order_relaxed);
    return generation;
}
