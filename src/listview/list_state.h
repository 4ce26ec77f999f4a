#pragma once
// The file list's part of the application state: view mode, render pass and
// the totals of the rows shown. Touched only by the user-interface thread.
#include <cstdint>
#include <string>
#include <vector>

#include "common/dpi.h"
#include "listview/selected_ranges.h"

enum class ViewMode : std::int32_t { Details = 0, Icons = 1 };

// A view with more rows than this is shown in Details view.
constexpr std::uint64_t ICON_VIEW_MAX_ROWS = 1800;

// The cell of one item in the Icons view, in pixels at 96 dpi: the 64 x 64 thumbnail
// with room around it and two lines of name below.
struct IconSpacing {
    int x;
    int y;
};
constexpr IconSpacing kIconSpacing{100, 104};

// The cell at the window's DPI: the room for the name grows with the font. The
// thumbnails themselves stay 64 x 64, the size they are produced and cached at.
constexpr IconSpacing iconSpacingForDpi(int dpi) {
    return {scaleForDpi(kIconSpacing.x, dpi), scaleForDpi(kIconSpacing.y, dpi)};
}

struct ListState {
    ViewMode viewMode = ViewMode::Details;
    std::uint64_t renderGeneration = 0;  // bumped by every refresh; render steps carry it
    std::uint64_t renderedCount = 0;
    std::uint64_t renderChunk = 180;
    std::uint64_t renderChunkMin = 40;
    std::uint64_t renderChunkMax = 420;
    bool rendering = false;
    std::uint64_t nextSequentialRow = 0;
    std::vector<std::uint8_t> renderedFlags;  // one per view row
    std::int32_t shownCount = 0;
    std::uint64_t shownBytes = 0;
    std::int32_t spinnerTick = 0;
    // The running analysis's progress as the busy label last showed it: sampled every
    // other spinner tick, so the figures change a few times a second.
    std::uint64_t analysisBytesRead = 0;
    std::uint64_t analysisBytesToRead = 0;
    std::uint64_t analysisPicturesHashed = 0;  // similar pictures
    std::uint64_t analysisPicturesToHash = 0;
    std::uint64_t renderStartTick = 0;
    std::uint64_t renderDurationMs = 0;
    std::wstring displayText;  // text handed to the list by the last display request
    SelectedRanges selection;  // the selected rows, as the list's notifications told them
};
