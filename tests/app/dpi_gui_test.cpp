// The main window on displays of other DPIs: a move to another DPI (WM_DPICHANGED, as the
// system sends it) here; a start on a 144-DPI display in the HighDpi tests, which run in a
// Wine prefix of their own set to 144 DPI (see run_at_dpi.sh) and are skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ids.h"
#include "common/dpi.h"
#include "common/dpi_win.h"
#include "main_window_fixture.h"
#include "orvane_version.h"
#include "screenshot.h"

namespace {

int iconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

HICON windowIcon(HWND window, WPARAM which) {
    return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
}

// The file list's and the groups list's column widths, left to right.
std::vector<int> columnWidths(HWND list) {
    std::vector<int> widths;
    const int count = Header_GetItemCount(ListView_GetHeader(list));
    for (int i = 0; i < count; ++i) widths.push_back(ListView_GetColumnWidth(list, i));
    return widths;
}

std::vector<int> scaled(std::vector<int> sizes, int dpi) {
    for (int& size : sizes) size = scaleForDpi(size, dpi);
    return sizes;
}

void setClientSize(HWND window, int width, int height) {
    RECT client{};
    GetClientRect(window, &client);
    RECT outer{};
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, (outer.right - outer.left) + width - client.right,
                 (outer.bottom - outer.top) + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The Icons view's cell, as the list reports it, and the step between its first two items.
struct IconCells {
    int spacingX, spacingY, step;
};

IconCells iconCells(HWND list) {
    const DWORD spacing = ListView_GetItemSpacing(list, FALSE);
    POINT first{}, second{};
    ListView_GetItemPosition(list, 0, &first);
    ListView_GetItemPosition(list, 1, &second);
    return {LOWORD(spacing), HIWORD(spacing), static_cast<int>(second.x - first.x)};
}

// What the system sends when the window has moved to a display of another DPI.
void moveToDpi(HWND window, int dpi, const RECT& suggested) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// The controls whose place does not depend on the status bar's height, at 144 DPI for a
// client area W pixels wide: the top strip (anchored to the right edge; at W = 1776 the
// search edit is 307 wide and the preset combo starts at 337) and the columns' edges.
void expectTopStripAt144(const MainControls& c, int W) {
    const int searchWidth = std::max(180, W - 1469);
    const struct {
        const char* name;
        HWND control;
        RECT expected;
    } placements[] = {
        {"search", c.searchEdit, {15, 9, 15 + searchWidth, 9 + 33}},
        {"recursive", c.recursiveCheck, {W - 1039, 12, W - 1039 + 143, 12 + 30}},
        {"cancel thumbs", c.cancelThumbsButton, {W - 884, 9, W - 884 + 165, 9 + 33}},
        {"progress", c.progressBar, {W - 707, 11, W - 707 + 225, 11 + 30}},
    };
    for (const auto& p : placements) {
        const RECT r = gui::childRect(p.control);
        EXPECT_EQ(r.left, p.expected.left) << p.name;
        EXPECT_EQ(r.top, p.expected.top) << p.name;
        EXPECT_EQ(r.right, p.expected.right) << p.name;
        EXPECT_EQ(r.bottom, p.expected.bottom) << p.name;
    }
    const struct {
        const char* name;
        HWND control;
        int x, width;
    } combos[] = {{"preset", c.presetCombo, W - 1439, 233}, {"view mode", c.viewModeCombo, W - 1194, 143},
                  {"date", c.dateCombo, W - 470, 218},      {"type", c.typeCombo, W - 240, 225}};
    for (const auto& combo : combos) {
        const RECT r = gui::childRect(combo.control);
        EXPECT_EQ(r.left, combo.x) << combo.name;
        EXPECT_EQ(r.top, 9) << combo.name;
        EXPECT_EQ(r.right - r.left, combo.width) << combo.name;
        // The closed combo box is as high as its font makes it: taller than at 96 DPI.
        EXPECT_GT(r.bottom - r.top, 24) << combo.name;
    }
    const int treeWidth = std::max(390, W * 30 / 100);
    const RECT tree = gui::childRect(c.treeView);
    EXPECT_EQ(tree.left, 0);
    EXPECT_EQ(tree.top, 51);
    EXPECT_EQ(tree.right, treeWidth);
    const RECT list = gui::childRect(c.fileList);
    EXPECT_EQ(list.left, treeWidth);
    EXPECT_EQ(list.top, 51);
    EXPECT_EQ(list.right, W);
}

const std::vector<int> kFileColumns{320, 80, 120, 120, 90, 130, 110, 70, 130};
const std::vector<int> kGroupColumns{90, 70, 120, 140};

TEST_F(MainWindowTest, MovingToAnotherDpiRescalesEverythingAndBack) {
    openWindowAndWaitForScan();
    const MainControls& c = state->controls;
    const int startDpi = state->dpi;
    const int otherDpi = startDpi == 144 ? 192 : 144;
    const int startFont = gui::fontHeight(c.searchEdit);
    ASSERT_GT(startFont, 0);
    EXPECT_EQ(columnWidths(c.fileList), scaled(kFileColumns, startDpi));
    EXPECT_EQ(columnWidths(c.dupGroupsList), scaled(kGroupColumns, startDpi));
    // Small enough that the window at the other DPI still fits on the (virtual) screen,
    // which the system would otherwise shrink it to.
    SetWindowPos(window, nullptr, 20, 20, scaleForDpi(1000, startDpi), scaleForDpi(640, startDpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT start{};
    GetWindowRect(window, &start);

    // The system suggests a rectangle in proportion to the new DPI; the window takes it.
    const RECT suggested{40, 30, 40 + rescaleForDpi(start.right - start.left, startDpi, otherDpi),
                         30 + rescaleForDpi(start.bottom - start.top, startDpi, otherDpi)};
    moveToDpi(window, otherDpi, suggested);
    EXPECT_EQ(state->dpi, otherDpi);
    RECT moved{};
    GetWindowRect(window, &moved);
    EXPECT_EQ(moved.left, suggested.left);
    EXPECT_EQ(moved.top, suggested.top);
    EXPECT_EQ(moved.right, suggested.right);
    EXPECT_EQ(moved.bottom, suggested.bottom);

    // A new font for the new DPI on every control, in proportion to the old one.
    const int movedFont = gui::fontHeight(c.searchEdit);
    EXPECT_NEAR(movedFont, rescaleForDpi(startFont, startDpi, otherDpi), 1);
    const auto font = SendMessageW(c.searchEdit, WM_GETFONT, 0, 0);
    for (HWND control : {c.typeCombo, c.fileList, c.treeView, c.statusBar, c.applyPolicyButton, c.busyLabel})
        EXPECT_EQ(SendMessageW(control, WM_GETFONT, 0, 0), font);
    EXPECT_EQ(font, reinterpret_cast<LRESULT>(state->messageFont.get()));

    EXPECT_EQ(columnWidths(c.fileList), scaled(kFileColumns, otherDpi));
    EXPECT_EQ(columnWidths(c.dupGroupsList), scaled(kGroupColumns, otherDpi));
    EXPECT_EQ(iconWidth(windowIcon(window, ICON_SMALL)), systemMetricForDpi(SM_CXSMICON, otherDpi));
    EXPECT_EQ(iconWidth(windowIcon(window, ICON_BIG)), systemMetricForDpi(SM_CXICON, otherDpi));

    // Laid out for the new DPI at once, without another size change.
    const auto s = [&](int v) { return scaleForDpi(v, otherDpi); };
    RECT client{};
    GetClientRect(window, &client);
    const RECT search = gui::childRect(c.searchEdit);
    EXPECT_EQ(search.left, s(10));
    EXPECT_EQ(search.top, s(6));
    EXPECT_EQ(search.bottom - search.top, s(22));
    const RECT type = gui::childRect(c.typeCombo);
    EXPECT_EQ(type.right, client.right - s(10));
    EXPECT_EQ(type.right - type.left, s(150));
    EXPECT_EQ(gui::childRect(c.fileList).top, s(34));
    EXPECT_EQ(gui::childRect(c.treeView).right, std::max(s(260), static_cast<int>(client.right * 30 / 100)));
    if (otherDpi == 144) expectTopStripAt144(c, client.right);

    // A user's own column width is kept in proportion.
    ListView_SetColumnWidth(c.fileList, 0, s(400));

    // And back: the sizes of the start return, the fonts too.
    moveToDpi(window, startDpi, start);
    EXPECT_EQ(state->dpi, startDpi);
    EXPECT_EQ(gui::fontHeight(c.searchEdit), startFont);
    std::vector<int> expected = scaled(kFileColumns, startDpi);
    expected[0] = scaleForDpi(400, startDpi);
    EXPECT_EQ(columnWidths(c.fileList), expected);
    EXPECT_EQ(columnWidths(c.dupGroupsList), scaled(kGroupColumns, startDpi));
    EXPECT_EQ(gui::childRect(c.searchEdit).top, scaleForDpi(6, startDpi));
    EXPECT_EQ(gui::childRect(c.fileList).top, scaleForDpi(34, startDpi));
    // The rows of the list still show after the moves.
    EXPECT_EQ(gui::rowCount(list()), 3);
}

TEST_F(MainWindowTest, IconsViewCellsFollowTheDpiAndThumbnailsStay64) {
    openWindowAndWaitForScan();
    const int startDpi = state->dpi;
    const int otherDpi = startDpi == 144 ? 192 : 144;
    gui::chooseComboItem(window, state->controls.viewModeCombo, 1);
    ASSERT_EQ(state->list.viewMode, ViewMode::Icons);
    IconCells cells = iconCells(list());
    EXPECT_EQ(cells.spacingX, scaleForDpi(100, startDpi));
    EXPECT_EQ(cells.spacingY, scaleForDpi(104, startDpi));
    EXPECT_EQ(cells.step, cells.spacingX);

    RECT start{};
    GetWindowRect(window, &start);
    moveToDpi(window, otherDpi, start);
    cells = iconCells(list());
    EXPECT_EQ(cells.spacingX, scaleForDpi(100, otherDpi));
    EXPECT_EQ(cells.spacingY, scaleForDpi(104, otherDpi));
    EXPECT_EQ(cells.step, cells.spacingX) << "the rows are laid out in the new cells";
    int w = 0, h = 0;
    ASSERT_TRUE(ImageList_GetIconSize(ListView_GetImageList(list(), LVSIL_NORMAL), &w, &h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);

    // Back in Details view a move changes no cell; the next switch to Icons brings them.
    gui::chooseComboItem(window, state->controls.viewModeCombo, 0);
    moveToDpi(window, startDpi, start);
    gui::chooseComboItem(window, state->controls.viewModeCombo, 1);
    cells = iconCells(list());
    EXPECT_EQ(cells.spacingX, scaleForDpi(100, startDpi));
    EXPECT_EQ(cells.step, cells.spacingX);
}

TEST_F(MainWindowTest, WindowCarriesTheProgramIcon) {
    openWindow();
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICONSM), 0);
    EXPECT_EQ(iconWidth(windowIcon(window, ICON_SMALL)), systemMetricForDpi(SM_CXSMICON, state->dpi));
    EXPECT_EQ(iconWidth(windowIcon(window, ICON_BIG)), systemMetricForDpi(SM_CXICON, state->dpi));
}

TEST_F(MainWindowTest, AboutBoxNamesTheBuildsVersion) {
    openWindow();
    gui::sendCommand(window, IDM_ABOUT);
    ASSERT_EQ(seam.boxes.size(), 1u);
    const std::wstring& text = seam.boxes[0].text;
    const std::string version = ORVANE_VERSION;
    const std::wstring firstLine = text.substr(0, text.find(L'\n'));
    EXPECT_EQ(firstLine, L"Orvane v" + std::wstring(version.begin(), version.end()) + L" alpha");
    EXPECT_NE(text.find(L"MIT License"), std::wstring::npos);
}

// ---- A display at 144 DPI: only in the run that sets one up (ORVANE_EXPECT_DPI).

class HighDpi : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        const char* expected = std::getenv("ORVANE_EXPECT_DPI");
        if (!expected) GTEST_SKIP() << "runs in the 144-DPI prefix only (run_at_dpi.sh)";
        // Wine must really have taken the DPI from the registry, or nothing here is tested.
        ASSERT_EQ(systemDpi(), std::atoi(expected));
    }
};

TEST_F(HighDpi, WindowStartsScaledWithItsControlsSizedForTheDisplay) {
    ASSERT_EQ(systemDpi(), 144);
    openWindowAndWaitForScan(true);
    EXPECT_EQ(state->dpi, 144);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 1800);  // 1200 x 760 at 150 %
    EXPECT_EQ(outer.bottom - outer.top, 1140);

    const MainControls& c = state->controls;
    EXPECT_EQ(columnWidths(c.fileList), (std::vector<int>{480, 120, 180, 180, 135, 195, 165, 105, 195}));
    EXPECT_EQ(columnWidths(c.dupGroupsList), (std::vector<int>{135, 105, 180, 210}));
    EXPECT_EQ(iconWidth(windowIcon(window, ICON_SMALL)), 24);
    EXPECT_EQ(iconWidth(windowIcon(window, ICON_BIG)), 48);

    // The message font for 144 DPI: half again as high as the system's at 96.
    LOGFONTW at96{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, 96));
    at96 = metrics.lfMessageFont;
    EXPECT_NEAR(gui::fontHeight(c.searchEdit), std::abs(at96.lfHeight) * 3 / 2, 1);

    setClientSize(window, 1776, 1052);
    gui::pumpFor(50);
    RECT client{};
    GetClientRect(window, &client);
    ASSERT_EQ(client.right, 1776);
    ASSERT_EQ(client.bottom, 1052);
    expectTopStripAt144(c, 1776);
    // The status bar's height follows its font; the bands below the list follow the layout.
    const RECT bar = gui::childRect(c.statusBar);
    const int h = 1052 - (bar.bottom - bar.top) - 51;
    const int listHeight = h - std::max(255, h * 30 / 100) - 42;
    EXPECT_EQ(gui::childRect(c.fileList).bottom, 51 + listHeight);
    EXPECT_EQ(gui::childRect(c.busyLabel).top, 51 + listHeight);
    EXPECT_EQ(gui::childRect(c.busyLabel).bottom, 51 + listHeight + 42);
    EXPECT_EQ(gui::childRect(c.previewPanel).top, 51 + listHeight + 42);
    EXPECT_EQ(gui::childRect(c.previewPanel).bottom, 51 + h);
    EXPECT_GT(bar.bottom - bar.top, 22);  // the status bar grew with its font

    // A screenshot of the window as it shows, for a person to look at.
    const std::wstring shot = gui::screenshotPath(L"main-window-144dpi.png");
    if (!shot.empty()) {
        gui::pumpFor(300);
        EXPECT_TRUE(gui::saveWindowScreenshot(window, shot)) << "screenshot " << std::string(shot.begin(), shot.end());
    }
}

TEST_F(HighDpi, IconsViewCellsAreScaledFromTheStart) {
    openWindowAndWaitForScan();
    gui::chooseComboItem(window, state->controls.viewModeCombo, 1);
    const IconCells cells = iconCells(list());
    EXPECT_EQ(cells.spacingX, 150);
    EXPECT_EQ(cells.spacingY, 156);
    EXPECT_EQ(cells.step, 150);
}

}  // namespace
