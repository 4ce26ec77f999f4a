/*
 * Divides a client area into a row of equal cells, splits each cell into a picture box above a
 * caption box, finds the cell under a point and turns file counts into pages. Nothing is kept
 * between calls, so painting, clicks and decode requests agree on the boxes as long as they pass
 * the same sizes. A cell's index plus comparePageStart gives the file's index in the group.
 */
#include "app/compare_layout.h"

#include <algorithm>

#include "common/dpi.h"

namespace {

// Sizes at 96 DPI.
constexpr int kGap = 8;           // between cells and around them
constexpr int kPicturePadding = 8;  // the selection frame's room between a cell's edge and its picture
constexpr int kCaptionGap = 4;    // between the picture and the caption

// Negative sizes become zero, so a cell smaller than its padding yields empty boxes instead of
// inverted ones.
Rect place(int x, int y, int width, int height) { return Rect{x, y, std::max(0, width), std::max(0, height)}; }

}  // namespace

std::vector<CompareCell> computeCompareLayout(int width, int height, int files, int lineHeight, int dpi) {
    const auto s = [dpi](int pixelsAt96) { return scaleForDpi(pixelsAt96, dpi); };
    const int count = std::clamp(files, 1, kCompareFilesPerPage);
    const int gap = s(kGap), padding = s(kPicturePadding);
    // One gap more than there are cells: at 96 DPI, 1000 pixels and 4 files give (1000 - 40) / 4 =
    // 240, with cells at 8, 256, 504 and 752.
    const int cellWidth = std::max(0, (width - gap * (count + 1)) / count);
    const int cellHeight = std::max(0, height - 2 * gap);
    // The caption keeps its lines as long as the cell has the room; the picture takes the rest.
    const int captionHeight =
        std::min(std::max(0, lineHeight) * kCompareCaptionLines, std::max(0, cellHeight - 2 * padding));
    std::vector<CompareCell> cells(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CompareCell& cell = cells[static_cast<std::size_t>(i)];
        const int x = gap + i * (cellWidth + gap);
        cell.frame = place(x, gap, cellWidth, cellHeight);
        const int captionTop = gap + cellHeight - padding - captionHeight;
        cell.caption = place(x + padding, captionTop, cellWidth - 2 * padding, captionHeight);
        cell.picture = place(x + padding, gap + padding, cellWidth - 2 * padding,
                             captionTop - s(kCaptionGap) - gap - padding);
    }
    return cells;
}

int compareCellAt(const std::vector<CompareCell>& cells, int x, int y) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Rect& r = cells[i].frame;
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return static_cast<int>(i);
    }
    return -1;
}

std::size_t comparePageCount(std::size_t files) {
    // Rounds up: 5 files give (5 + 3) / 4 = 2 pages.
    return files == 0 ? 1 : (files + kCompareFilesPerPage - 1) / kCompareFilesPerPage;
}

std::size_t comparePageStart(std::size_t page) { return page * kCompareFilesPerPage; }

int compareFilesOnPage(std::size_t files, std::size_t page) {
    const std::size_t start = comparePageStart(page);
    // Tested first, because the unsigned subtraction below would wrap for a page past the end.
    if (start >= files) return 0;
    return static_cast<int>(std::min<std::size_t>(files - start, kCompareFilesPerPage));
}
