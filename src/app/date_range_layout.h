#pragma once
// Where the date range dialog's window and controls go (see dialog_place.h).
#include "app/dialog_place.h"

// Its controls, in the order they are made.
enum DateRangeControl : std::size_t {
    kRangeFromLabel,  // "From:"
    kRangeToLabel,    // "To:"
    kRangeFromPicker,
    kRangeToPicker,
    kRangeOk,
    kRangeCancel,
    kRangeControls
};

inline constexpr DialogPlace kDateRangePlaces[kRangeControls] = {
    {14, 18, 40, 20}, {14, 54, 40, 20}, {62, 14, 140, 24}, {62, 50, 140, 24}, {62, 90, 70, 26}, {136, 90, 70, 26},
};
inline constexpr DialogLayout kDateRangeLayout{235, 165, kDateRangePlaces};
