#pragma once
// Moving files to the Recycle Bin, and only there: a file the Recycle Bin cannot
// take stays where it is; it is never deleted for good instead.
#include <cstddef>
#include <string>
#include <vector>

struct RecycleOutcome {
    std::wstring path;
    bool recycled = false;  // the shell reported success and the file is gone
    std::wstring reason;    // why the file is still there; empty when recycled
};

// Files recycled in one shell call at most by the workers that recycle many: a call per
// file would cost the shell's set-up every time, one call for everything would let Cancel
// wait for all of it.
inline constexpr std::size_t kRecycleBatch = 64;

// Why a file stays when the platform says the Recycle Bin cannot take it (a volume
// without one, a file too large for it).
inline constexpr const wchar_t* kRecycleBinCannotTakeIt = L"the Recycle Bin cannot take it";

// Moves the files to the Recycle Bin with the shell's delete with undo, without any
// dialog of the shell, in one shell call for all of them. A file that cannot be
// deleted right now (held open by a program that does not share deletion) stays with
// the system's reason, as does one the shell did not move. Outcomes come in the order
// of the paths. Callable from any thread; it initialises COM for itself where needed.
// A caller that has just opened every file with DELETE access itself (as the reclaim's
// checks do) passes openedForDelete, which spares the second open of each file.
std::vector<RecycleOutcome> recycleFiles(const std::vector<std::wstring>& paths, bool openedForDelete = false);
