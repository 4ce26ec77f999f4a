#pragma once
// Where the keep folders dialog's window and controls go (see dialog_place.h).
#include "app/dialog_place.h"

// Its controls, in the order they are made.
enum KeepFoldersControl : std::size_t {
    kKeepCaption,  // "Files below these folders are always kept:"
    kKeepList,
    kKeepRemove,
    kKeepPath,
    kKeepAdd,
    kKeepBrowse,
    kKeepClose,
    kKeepControls
};

inline constexpr DialogPlace kKeepFoldersPlaces[kKeepControls] = {
    {14, 10, 330, 18}, {14, 30, 330, 150}, {352, 30, 86, 26}, {14, 190, 330, 24},
    {352, 189, 86, 26}, {352, 221, 86, 26}, {352, 258, 86, 26},
};
inline constexpr DialogLayout kKeepFoldersLayout{460, 330, kKeepFoldersPlaces};
