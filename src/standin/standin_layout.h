#pragma once
// TEMPORARY stand-in for the pure layout arithmetic of the list presentation
// branch. Deleted once that branch is merged.
#include <cstdint>

struct Rect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

struct MainLayout {
    Rect search, preset, viewMode, recursive, cancelThumbs, progress, date, type;
    Rect tree, list, busy, keepPolicy, applyPolicy, markKeep, markDelete, clearManual, groups, preview;
};

MainLayout computeMainLayout(std::int32_t clientW, std::int32_t clientH, std::int32_t statusBarH,
                             bool groupsVisible, bool policyVisible);
