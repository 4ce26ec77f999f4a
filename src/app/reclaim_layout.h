#pragma once
// Where the reclaim dialog's window and controls go (see dialog_place.h).
#include "app/dialog_place.h"

// Its controls, in the order they are made.
enum ReclaimControl : std::size_t {
    kReclaimSummary,  // two lines
    kReclaimMethodLabel,
    kReclaimMethod,  // its height is that of the dropped-down list
    // Shown while "Move to a folder" is chosen.
    kReclaimFolderLabel,
    kReclaimFolder,
    kReclaimBrowse,
    kReclaimFolderNote,  // two lines
    kReclaimOk,
    kReclaimCancel,
    kReclaimControls
};

inline constexpr DialogPlace kReclaimPlaces[kReclaimControls] = {
    {14, 12, 400, 52}, {14, 78, 60, 20},  {80, 74, 334, 200},  {14, 112, 60, 20},  {80, 108, 246, 24},
    {332, 107, 82, 26}, {80, 138, 334, 34}, {236, 180, 86, 26}, {328, 180, 86, 26},
};
inline constexpr DialogLayout kReclaimLayout{440, 252, kReclaimPlaces};
