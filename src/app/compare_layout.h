#pragma once
// Where the Compare window puts the files of one page: up to four cells side by side,
// each with its picture above and its caption lines below, and which files a page
// holds. Pure arithmetic, so the numbers can be checked without a window.
#include <cstddef>
#include <vector>

#include "app/layout.h"

// Files shown side by side at once; Left and Right move by this many.
constexpr int kCompareFilesPerPage = 4;
// Lines of a cell's caption: name, folder, dimensions, size, last-write time, mark.
constexpr int kCompareCaptionLines = 6;

struct CompareCell {
    Rect frame;    // the whole cell; the selection frame is drawn along its edges
    Rect picture;  // the box the picture is fitted into
    Rect caption;  // the caption lines, under the picture
};

// The cells of a page of `files` files (1 to kCompareFilesPerPage; anything else is
// clamped to that range) in a client area of width x height, captions of lineHeight
// pixels a line, sizes at 96 DPI scaled for dpi. Cells share the width equally, left to
// right; in a window too small for them, sizes shrink to nothing, never below.
std::vector<CompareCell> computeCompareLayout(int width, int height, int files, int lineHeight, int dpi = 96);

// The cell holding the point; -1 for the gaps between cells and the space around them.
int compareCellAt(const std::vector<CompareCell>& cells, int x, int y);

// Pages of a group of `files` files (at least one), the index of a page's first file and
// how many files it shows.
std::size_t comparePageCount(std::size_t files);
std::size_t comparePageStart(std::size_t page);
int compareFilesOnPage(std::size_t files, std::size_t page);
