#include "app/layout.h"

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

namespace {

TEST(MainLayout, DefaultWindowWithoutDuplicatePanel) {
    const MainLayout m = computeMainLayout(1184, 701, 22, false, false);
    EXPECT_EQ(m.H, 645);
    EXPECT_EQ(m.T, 355);
    EXPECT_EQ(m.R, 829);
    EXPECT_EQ(m.A, 0);
    EXPECT_EQ(m.G, 0);
    EXPECT_EQ(m.L, 424);

    EXPECT_EQ(m.search, (Rect{10, 6, 206, 22}));
    EXPECT_EQ(m.preset, (Rect{226, 6, 155, 300}));
    EXPECT_EQ(m.viewMode, (Rect{389, 6, 95, 300}));
    EXPECT_EQ(m.recursive, (Rect{492, 8, 95, 20}));
    EXPECT_EQ(m.cancelThumbs, (Rect{595, 6, 110, 22}));
    EXPECT_EQ(m.progress, (Rect{713, 7, 150, 20}));
    EXPECT_EQ(m.date, (Rect{871, 6, 145, 300}));
    EXPECT_EQ(m.type, (Rect{1024, 6, 150, 300}));
    EXPECT_EQ(m.type.x + m.type.width, 1184 - 10);  // ends 10 pixels before the right edge

    EXPECT_EQ(m.tree, (Rect{0, 34, 355, 645}));
    EXPECT_EQ(m.list, (Rect{355, 34, 829, 424}));
    EXPECT_EQ(m.busy, (Rect{355, 458, 829, 28}));
    EXPECT_EQ(m.preview, (Rect{355, 486, 829, 193}));
}

TEST(MainLayout, DefaultWindowWithDuplicatePanel) {
    const MainLayout m = computeMainLayout(1184, 701, 22, true, true);
    EXPECT_EQ(m.A, 56);
    EXPECT_EQ(m.G, 116);
    EXPECT_EQ(m.L, 252);
    EXPECT_EQ(m.list, (Rect{355, 34, 829, 252}));
    EXPECT_EQ(m.busy, (Rect{355, 286, 829, 28}));
    EXPECT_EQ(m.keepPolicy, (Rect{363, 317, 180, 320}));
    EXPECT_EQ(m.applyPolicy, (Rect{551, 317, 108, 24}));
    EXPECT_EQ(m.markKeep, (Rect{363, 345, 132, 24}));
    EXPECT_EQ(m.markDelete, (Rect{503, 345, 136, 24}));
    EXPECT_EQ(m.clearManual, (Rect{647, 345, 108, 24}));
    EXPECT_EQ(m.groups, (Rect{355, 370, 829, 116}));
    EXPECT_EQ(m.preview, (Rect{355, 486, 829, 193}));
}

TEST(MainLayout, HidingThePanelGivesItsBandsToTheList) {
    const MainLayout shown = computeMainLayout(1184, 701, 22, true, true);
    const MainLayout hidden = computeMainLayout(1184, 701, 22, false, false);
    EXPECT_EQ(hidden.L, shown.L + shown.A + shown.G);
    EXPECT_EQ(hidden.preview, shown.preview);

    // Groups without the policy controls: only the groups band is reserved.
    const MainLayout groupsOnly = computeMainLayout(1184, 701, 22, true, false);
    EXPECT_EQ(groupsOnly.L, 308);
    EXPECT_EQ(groupsOnly.groups, (Rect{355, 370, 829, 116}));
    EXPECT_EQ(groupsOnly.preview, (Rect{355, 486, 829, 193}));
}

TEST(MainLayout, NarrowWindows) {
    // Below 867 pixels 30 % would be less than 260: the tree keeps 260.
    const MainLayout at866 = computeMainLayout(866, 701, 22, false, false);
    EXPECT_EQ(at866.T, 260);
    EXPECT_EQ(at866.list, (Rect{260, 34, 606, 424}));
    EXPECT_EQ(computeMainLayout(867, 701, 22, false, false).T, 260);
    EXPECT_EQ(computeMainLayout(870, 701, 22, false, false).T, 261);

    // Below 1098 pixels the search edit keeps 120 pixels, eats into its 10-pixel gap and
    // then runs under the preset combo.
    const MainLayout at1098 = computeMainLayout(1098, 701, 22, false, false);
    EXPECT_EQ(at1098.search.width, 120);
    EXPECT_EQ(at1098.search.x + at1098.search.width + 10, at1098.preset.x);
    const MainLayout at1097 = computeMainLayout(1097, 701, 22, false, false);
    EXPECT_EQ(at1097.search.width, 120);
    EXPECT_EQ(at1097.search.x + at1097.search.width + 9, at1097.preset.x);
    const MainLayout at1000 = computeMainLayout(1000, 701, 22, false, false);
    EXPECT_EQ(at1000.search.width, 120);
    EXPECT_GT(at1000.search.x + at1000.search.width, at1000.preset.x);

    // Narrower than the tree: the right column has no width left, never a negative one.
    const MainLayout tiny = computeMainLayout(200, 701, 22, false, false);
    EXPECT_EQ(tiny.R, -60);
    EXPECT_EQ(tiny.list.width, 0);
    EXPECT_EQ(tiny.preview.width, 0);
    EXPECT_EQ(tiny.preset.x, 200 - 958);  // the strip slides off the left edge; sizes stay
    EXPECT_EQ(tiny.preset.width, 155);
}

TEST(MainLayout, LowWindowsHoldTheListAtItsMinimum) {
    // H = 300 - 22 - 34 = 244: 244 - 170 - 28 = 46, so the list keeps 120 and the preview gets 96.
    const MainLayout low = computeMainLayout(1184, 300, 22, false, false);
    EXPECT_EQ(low.L, 120);
    EXPECT_EQ(low.preview, (Rect{355, 182, 829, 96}));
    EXPECT_EQ(low.preview.y + low.preview.height, 34 + low.H);

    // With the panel there is nothing left for the preview.
    const MainLayout lowPanel = computeMainLayout(1184, 300, 22, true, true);
    EXPECT_EQ(lowPanel.L, 120);
    EXPECT_EQ(lowPanel.preview.height, 0);

    // A client area lower than the strip and the status bar: nothing gets a negative size.
    const MainLayout flat = computeMainLayout(1184, 40, 22, true, true);
    EXPECT_EQ(flat.H, -16);
    EXPECT_EQ(flat.tree.height, 0);
    EXPECT_EQ(flat.list.height, 120);
    EXPECT_EQ(flat.preview.height, 0);
    EXPECT_EQ(flat.groups.height, 96);
}

TEST(MainLayout, PreviewEndsAtTheStatusBarWhileTheListIsNotAtItsMinimum) {
    for (int height = 200; height <= 2000; height += 37) {
        for (bool panel : {false, true}) {
            const MainLayout m = computeMainLayout(1400, height, 25, panel, panel);
            if (m.L == 120) continue;
            EXPECT_EQ(m.preview.y + m.preview.height, 34 + m.H) << height;
            EXPECT_EQ(m.preview.height, std::max(170, m.H * 30 / 100)) << height;
            EXPECT_EQ(m.busy.y, m.list.y + m.list.height) << height;
        }
    }
}

}  // namespace
