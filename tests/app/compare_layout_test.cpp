// The Compare window's cells and pages: cells side by side inside the window for one to
// four files, caption under the picture, nothing negative in a window too small, the hit
// test, and the pages of a group.
#include <gtest/gtest.h>

#include "app/compare_layout.h"
#include "app/compare_texts.h"

namespace {

// Edges may touch: a rectangle whose right or bottom edge equals the outer one still counts as
// inside.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(CompareLayout, CellsShareTheWidthWithTheCaptionUnderThePicture) {
    struct Case {
        int width, height, files, lineHeight, dpi;
    };
    // The fifth case is the fourth enlarged by about 1.5 (16 to 24 for a line, 96 to 144 DPI). The
    // last asks for 9 files and must get one page's cells.
    const Case cases[] = {{1084, 641, 1, 16, 96}, {1084, 641, 2, 16, 96}, {1084, 641, 3, 16, 96},
                          {1084, 641, 4, 16, 96}, {1626, 962, 4, 24, 144}, {1084, 641, 9, 16, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.files << " files at " << c.dpi);
        const std::vector<CompareCell> cells = computeCompareLayout(c.width, c.height, c.files, c.lineHeight, c.dpi);
        // Stops the case on a wrong count, because cells[0] and cells.back() below need at least
        // one cell.
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(std::min(c.files, kCompareFilesPerPage)));
        const Rect client{0, 0, c.width, c.height};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CompareCell& cell = cells[i];
            EXPECT_TRUE(inside(cell.frame, client));
            EXPECT_TRUE(inside(cell.picture, cell.frame));
            EXPECT_TRUE(inside(cell.caption, cell.frame));
            EXPECT_EQ(cell.caption.height, c.lineHeight * kCompareCaptionLines);
            EXPECT_LT(cell.picture.y + cell.picture.height, cell.caption.y);
            EXPECT_GT(cell.picture.height, c.height / 2);
            EXPECT_EQ(cell.frame.width, cells[0].frame.width);
            if (i > 0) {
                EXPECT_GT(cell.frame.x, cells[i - 1].frame.x + cells[i - 1].frame.width);  // a gap between
            }
        }
        // Little left over at the right: the cells take the width.
        const Rect& last = cells.back().frame;
        // Equal whole-pixel widths can leave a remainder of up to one pixel less than the number
        // of cells, hence the cells.size() allowance.
        EXPECT_LT(c.width - (last.x + last.width), 2 * last.x + static_cast<int>(cells.size()));
    }
}

TEST(CompareLayout, ATinyWindowShrinksCellsToNothingNeverBelow) {
    // Covers an empty client area, sizes smaller than the caption needs, and negative sizes, which
    // must be treated like nothing.
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{30, 20}, std::pair{200, 60}, std::pair{-5, -5}}) {
        for (int files = 1; files <= 4; ++files) {
            for (const CompareCell& cell : computeCompareLayout(width, height, files, 16, 96)) {
                for (const Rect& r : {cell.frame, cell.picture, cell.caption}) {
                    EXPECT_GE(r.width, 0);
                    EXPECT_GE(r.height, 0);
                }
                // The caption may reach the window's bottom or one 16-pixel line, whichever is
                // lower: 60 for a height of 60, but 16 for heights of 0 and -5.
                EXPECT_LE(cell.caption.y + cell.caption.height, std::max(height, 16));
            }
        }
    }
}

TEST(CompareLayout, HitTestAndPages) {
    const std::vector<CompareCell> cells = computeCompareLayout(1000, 600, 3, 16, 96);
    // A frame's left and top edges belong to the cell, while x + width is already the gap, as the
    // -1 below shows.
    EXPECT_EQ(compareCellAt(cells, cells[1].frame.x, cells[1].frame.y), 1);
    // The point lies in the caption, so the whole frame answers and not just the picture.
    EXPECT_EQ(compareCellAt(cells, cells[2].picture.x + 5, cells[2].caption.y + 5), 2);
    EXPECT_EQ(compareCellAt(cells, cells[0].frame.x + cells[0].frame.width, 300), -1);  // the gap
    EXPECT_EQ(compareCellAt(cells, 2, 2), -1);

    const struct {
        std::size_t files, page, pages;
        int shown;
    } pages[] = {{1, 0, 1, 1}, {4, 0, 1, 4}, {5, 0, 2, 4}, {5, 1, 2, 1}, {8, 1, 2, 4}, {9, 2, 3, 1}, {4, 1, 1, 0}};
    for (const auto& p : pages) {
        EXPECT_EQ(comparePageCount(p.files), p.pages) << p.files;
        EXPECT_EQ(compareFilesOnPage(p.files, p.page), p.shown) << p.files << " " << p.page;
    }
    // Pages count from zero with four files each, so page 2 starts at file index 2 * 4 = 8.
    EXPECT_EQ(comparePageStart(2), 8u);
}

TEST(CompareTexts, FolderAndTitle) {
    EXPECT_EQ(folderOf(L"C:\\Photos\\2024\\a.jpg"), L"C:\\Photos\\2024");
    // A drive root keeps its backslash; other folders lose theirs, and a bare name has no folder.
    EXPECT_EQ(folderOf(L"C:\\a.jpg"), L"C:\\");
    EXPECT_EQ(folderOf(L"\\\\server\\share\\a.jpg"), L"\\\\server\\share");
    EXPECT_EQ(folderOf(L"a.jpg"), L"");
    EXPECT_EQ(compareTitle(2, 0, 3, 3), L"Compare \u2013 group 3");
    // The group and first file are zero-based and the end is exclusive: group 0 with files 4 to 8
    // reads as group 1, files 5–8. The range is left out when the page shows the whole group.
    EXPECT_EQ(compareTitle(0, 4, 8, 9), L"Compare \u2013 group 1 (files 5\u20138 of 9)");
}

}  // namespace
