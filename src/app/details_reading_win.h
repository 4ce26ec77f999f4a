#pragma once
// Reading the details of the listed files (Dimensions, Length, Taken) on the details
// worker, a few dozen files a job: the rows in sight first, then the rest of the view
// nearest first, and ahead of both whatever a waiting piece of work needs
// (details_wait_win.h). A new view or a scroll replaces the job being read; what was
// read stays, so nothing is read twice while the entries stay the same.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/details_wait_win.h"
#include "catalog/details_worker.h"
#include "catalog/position_bits.h"
#include "view/nearest_rows.h"

// Work waiting for the details of certain entries, with the busy label and Cancel.
struct DetailsWait {
    bool active = false;
    // The entries whose details it needs, read in the order of their positions (the
    // order of the scan: a folder's files together).
    PositionBits positions;
    std::size_t next = 0;                  // the position to look at next
    std::uint64_t read = 0;                // of positions, those read by now
    std::uint64_t version = 0;             // the entries' version the positions belong to
    DetailsWaitDone then;
};

struct DetailsReading {
    std::unique_ptr<DetailsWorker> worker;  // null until the window is made, and when it could not start
    std::uint64_t generation = 0;           // jobs handed to the worker
    bool jobRunning = false;                // the newest job's reads have not come back
    bool jobForWait = false;                // the newest job reads the wait's positions
    NearestRows rows;                       // the view's rows still to visit
    DetailsWait wait;
};

struct AppState;

// Starts the worker (at window creation); stops it after the file at hand (at destruction).
void startDetailsReading(HWND main, AppState& state);
void stopDetailsReading(AppState& state);

// A new view is shown: its rows are read from those in sight outward.
void readDetailsOfView(HWND main, AppState& state);
// The list is about to show rows [first, last]: they are read next.
void onDetailsRowsInSight(HWND main, AppState& state, int first, int last);

// WM_APP_DETAILS_READ: a job's reads (lParam: heap DetailsBatch).
void onDetailsRead(HWND main, AppState* state, LPARAM payload);

// Hands the worker its next job unless one is running; replace also when one is.
void readNextDetails(HWND main, AppState& state, bool replace);
