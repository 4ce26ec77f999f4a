#pragma once
// TEMPORARY stand-in for the view engine branch (buildViewIndex, presets, date
// labels). Deleted once the real view engine is merged.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/media_entry.h"
#include "view/view_index.h"

struct ViewKeyCache {
    bool valid = false;
};
void resetViewKeyCache(ViewKeyCache& cache);
ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, ViewKeyCache& cache);

void applyQuickPreset(ViewSettings& settings, QuickPreset preset, std::int64_t nowTicks1970);
const wchar_t* presetStatusName(QuickPreset preset);

std::int64_t currentTicks1970();
std::wstring customRangeLabel(std::int64_t start, std::int64_t end);
std::wstring dateFilterLabel(DateFilter filter, std::int64_t customStart, std::int64_t customEnd);
