#pragma once
// Quick presets: named sets of view parameters.
#include <cstdint>

#include "view/view_index.h"

// Resets the view parameters (all but the search text and the custom range) and applies
// the preset; records it as the active preset. Recent48h sets the custom range to the
// 48 hours before nowTicks1970 (100-ns ticks since 1970). Does not rebuild the view.
void applyQuickPreset(ViewSettings& settings, QuickPreset preset, std::int64_t nowTicks1970);

// The preset's name in the status line; "None" for None and for any unknown value.
const wchar_t* presetStatusName(QuickPreset preset);
