#pragma once
// Work that needs the details of certain entries first (a sort by a details column, the
// "Keep most pixels" policy): the details not read yet are read on the details worker
// (details_reading_win.h), with the busy label "Reading details...  X of Y" and its
// Cancel, then the work goes on.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>

struct AppState;

// Called on the user-interface thread once the wait ends: complete is false after Cancel
// or when the entries changed meanwhile (their positions name other files now).
using DetailsWaitDone = std::function<void(HWND main, AppState& state, bool complete)>;

// Reads the details of the entries at positions that are not read yet, then calls done
// (at once when every one is read already). A wait that was still running ends first,
// as cancelled. The positions are looked at before anything else happens: they may be the
// view's own rows.
void readDetailsThen(HWND main, AppState& state, std::span<const std::uint32_t> positions, DetailsWaitDone done);

// Whether work waits for details now.
bool waitingForDetails(const AppState& state);

// Ends the wait: its work is told whether every detail it needed was read.
void endDetailsWait(HWND main, AppState& state, bool complete);
