#include "app/layout.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include "app/date_range_layout.h"
#include "common/dpi.h"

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
    EXPECT_EQ(m.compareGroup, (Rect{763, 345, 96, 24}));
    EXPECT_EQ(m.onlyKeptGroups, (Rect{675, 319, 200, 20}));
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

// ---- Other DPIs: the same window on a display at 120, 144 or 192 DPI.

TEST(MainLayoutDpi, At144EveryFixedSizeGrowsByHalf) {
    // 1776 x 1052 is the 1184 x 701 window at 150 %, with a 33-pixel status bar. Strip 51,
    // busy band 42, gaps 12, edges 15; H = 968, T = 30 % = 532, L = 968 - 290 - 42.
    const MainLayout m = computeMainLayout(1776, 1052, 33, false, false, 144);
    EXPECT_EQ(m.H, 968);
    EXPECT_EQ(m.T, 532);
    EXPECT_EQ(m.L, 636);
    EXPECT_EQ(m.type, (Rect{1536, 9, 225, 450}));
    EXPECT_EQ(m.date, (Rect{1306, 9, 218, 450}));  // 145 x 1.5 = 217.5, rounded up
    EXPECT_EQ(m.progress, (Rect{1069, 11, 225, 30}));
    EXPECT_EQ(m.cancelThumbs, (Rect{892, 9, 165, 33}));
    EXPECT_EQ(m.recursive, (Rect{737, 12, 143, 30}));
    EXPECT_EQ(m.viewMode, (Rect{582, 9, 143, 450}));
    EXPECT_EQ(m.preset, (Rect{337, 9, 233, 450}));
    EXPECT_EQ(m.search, (Rect{15, 9, 307, 33}));  // 15 pixels before the preset combo
    EXPECT_EQ(m.tree, (Rect{0, 51, 532, 968}));
    EXPECT_EQ(m.list, (Rect{532, 51, 1244, 636}));
    EXPECT_EQ(m.busy, (Rect{532, 687, 1244, 42}));
    EXPECT_EQ(m.preview, (Rect{532, 729, 1244, 290}));

    const MainLayout p = computeMainLayout(1776, 1052, 33, true, true, 144);
    EXPECT_EQ(p.A, 84);
    EXPECT_EQ(p.G, 174);
    EXPECT_EQ(p.L, 378);
    EXPECT_EQ(p.keepPolicy, (Rect{544, 476, 270, 480}));
    EXPECT_EQ(p.applyPolicy, (Rect{826, 476, 162, 36}));
    EXPECT_EQ(p.markKeep, (Rect{544, 518, 198, 36}));
    EXPECT_EQ(p.markDelete, (Rect{754, 518, 204, 36}));
    EXPECT_EQ(p.clearManual, (Rect{970, 518, 162, 36}));
    EXPECT_EQ(p.compareGroup, (Rect{1144, 518, 144, 36}));
    EXPECT_EQ(p.onlyKeptGroups, (Rect{1012, 479, 300, 30}));
    EXPECT_EQ(p.groups, (Rect{532, 555, 1244, 174}));
    EXPECT_EQ(p.preview, m.preview);
}

TEST(MainLayoutDpi, MinimumsScale) {
    const struct {
        int dpi, tree, list, groups, searchWidth;
    } cases[] = {{96, 260, 120, 96, 120}, {120, 325, 150, 120, 150}, {144, 390, 180, 144, 180},
                 {192, 520, 240, 192, 240}};
    for (const auto& c : cases) {
        // Narrow and low: every minimum holds, scaled.
        const MainLayout m = computeMainLayout(600, 300, scaleForDpi(22, c.dpi), true, true, c.dpi);
        EXPECT_EQ(m.T, c.tree) << c.dpi;
        EXPECT_EQ(m.L, c.list) << c.dpi;
        EXPECT_EQ(m.G, c.groups) << c.dpi;
        EXPECT_EQ(m.search.width, c.searchWidth) << c.dpi;
    }
    // The preview's share of the work area is at least 170 pixels at 96 DPI, 340 at 192.
    const MainLayout tall = computeMainLayout(2400, 1100, 44, false, false, 192);
    EXPECT_EQ(tall.preview.height, 340);
}

// The same window, made larger with the display: every control keeps its place in
// proportion. Each size is rounded on its own, and the strip adds up rounded widths from
// the right edge, so a few pixels of difference are allowed; twice 96 DPI is exact to the
// pixel but for the percentages' truncation.
TEST(MainLayoutDpi, TheWindowScalesAsAWhole) {
    const MainLayout base = computeMainLayout(1184, 701, 22, true, true);
    const struct {
        int dpi, tolerance;
    } cases[] = {{96, 0}, {120, 4}, {144, 4}, {192, 1}};
    for (const auto& c : cases) {
        const auto s = [&](int v) { return scaleForDpi(v, c.dpi); };
        const MainLayout m = computeMainLayout(s(1184), s(701), s(22), true, true, c.dpi);
        const std::vector<std::pair<Rect, Rect>> pairs = {
            {m.search, base.search},   {m.preset, base.preset},         {m.viewMode, base.viewMode},
            {m.recursive, base.recursive}, {m.cancelThumbs, base.cancelThumbs}, {m.progress, base.progress},
            {m.date, base.date},       {m.type, base.type},             {m.tree, base.tree},
            {m.list, base.list},       {m.busy, base.busy},             {m.keepPolicy, base.keepPolicy},
            {m.applyPolicy, base.applyPolicy}, {m.markKeep, base.markKeep}, {m.markDelete, base.markDelete},
            {m.clearManual, base.clearManual}, {m.compareGroup, base.compareGroup},
            {m.onlyKeptGroups, base.onlyKeptGroups},
            {m.groups, base.groups},     {m.preview, base.preview}};
        for (const auto& [scaled, at96] : pairs) {
            EXPECT_LE(std::abs(scaled.x - s(at96.x)), c.tolerance) << c.dpi << " " << scaled << " " << at96;
            EXPECT_LE(std::abs(scaled.y - s(at96.y)), c.tolerance) << c.dpi << " " << scaled << " " << at96;
            EXPECT_LE(std::abs(scaled.width - s(at96.width)), c.tolerance) << c.dpi << " " << scaled << " " << at96;
            EXPECT_LE(std::abs(scaled.height - s(at96.height)), c.tolerance) << c.dpi << " " << scaled << " " << at96;
        }
    }
}

// What holds at every DPI and size: the strip's spacing, the right column's bands
// following each other without gap or overlap, the preview ending at the status bar.
TEST(MainLayoutDpi, BandsAndSpacingHoldAtEveryDpi) {
    for (int dpi : {96, 120, 144, 192}) {
        const auto s = [dpi](int v) { return scaleForDpi(v, dpi); };
        for (int width : {700, 1200, 1900, 3000}) {
            for (int height : {500, 900, 1400, 2100}) {
                for (bool panel : {false, true}) {
                    const MainLayout m = computeMainLayout(width, height, s(22), panel, panel, dpi);
                    const Rect strip[] = {m.preset, m.viewMode, m.recursive, m.cancelThumbs, m.progress, m.date,
                                          m.type};
                    for (int i = 1; i < 7; ++i)
                        EXPECT_EQ(strip[i].x - (strip[i - 1].x + strip[i - 1].width), s(8)) << dpi << " " << i;
                    EXPECT_EQ(m.type.x + m.type.width, width - s(10));
                    EXPECT_EQ(m.search.x, s(10));
                    if (m.search.width > s(120)) {
                        EXPECT_EQ(m.search.x + m.search.width + s(10), m.preset.x);
                    }

                    EXPECT_EQ(m.tree.y, s(34));
                    EXPECT_EQ(m.list.y, s(34));
                    EXPECT_EQ(m.busy.y, m.list.y + m.list.height);
                    EXPECT_EQ(m.busy.height, s(28));
                    const int afterBusy = m.busy.y + m.busy.height;
                    if (panel) {
                        EXPECT_EQ(m.keepPolicy.y, afterBusy + s(3));
                        EXPECT_EQ(m.groups.y, afterBusy + s(56));
                        EXPECT_EQ(m.preview.y, m.groups.y + m.groups.height);
                    } else {
                        EXPECT_EQ(m.preview.y, afterBusy);
                    }
                    if (m.L > s(120)) {
                        EXPECT_EQ(m.preview.y + m.preview.height, height - s(22)) << dpi;
                    }
                }
            }
        }
    }
}

// The date range dialog: its table at 96 DPI as it stands, and scaled as a whole elsewhere.
TEST(DateRangeGeometryDpi, EveryNumberScales) {
    const DialogLayout& table = kDateRangeLayout;
    auto at = [&](std::size_t control, int dpi) { return scaledPlace(table.places[control], dpi); };
    EXPECT_EQ(table.outerWidth, 235);
    EXPECT_EQ(table.outerHeight, 165);
    EXPECT_EQ(at(kRangeCancel, 96).x, 136);
    EXPECT_EQ(at(kRangeToPicker, 96).y, 50);

    const struct {
        int dpi;
        int outerWidth, outerHeight;
        DialogPlace fromPicker, okButton;
    } cases[] = {
        {120, 294, 206, {78, 18, 175, 30}, {78, 113, 88, 33}},
        {144, 353, 248, {93, 21, 210, 36}, {93, 135, 105, 39}},
        {192, 470, 330, {124, 28, 280, 48}, {124, 180, 140, 52}},
    };
    for (const auto& c : cases) {
        const int outerWidth = scaleForDpi(table.outerWidth, c.dpi);
        EXPECT_EQ(outerWidth, c.outerWidth) << c.dpi;
        EXPECT_EQ(scaleForDpi(table.outerHeight, c.dpi), c.outerHeight) << c.dpi;
        const DialogPlace ok = at(kRangeOk, c.dpi), cancel = at(kRangeCancel, c.dpi);
        const DialogPlace got[] = {at(kRangeFromPicker, c.dpi), ok};
        const DialogPlace want[] = {c.fromPicker, c.okButton};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].x, want[i].x) << c.dpi << " " << i;
            EXPECT_EQ(got[i].y, want[i].y) << c.dpi << " " << i;
            EXPECT_EQ(got[i].width, want[i].width) << c.dpi << " " << i;
            EXPECT_EQ(got[i].height, want[i].height) << c.dpi << " " << i;
        }
        // OK and Cancel keep their gap, scaled (each number rounds on its own); neither runs
        // past the dialog's width.
        EXPECT_NEAR(cancel.x - (ok.x + ok.width), scaleForDpi(4, c.dpi), 1) << c.dpi;
        EXPECT_LT(cancel.x + cancel.width, outerWidth) << c.dpi;
    }
}

}  // namespace
