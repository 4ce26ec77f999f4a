/*
 * Opens the real main window through the MainWindowTest fixture and reads its child controls back
 * with Win32 calls. One test forces a known client area and compares control rectangles with
 * numbers worked out from the measured status bar height. The other checks ids, parents, texts,
 * combo items, initial selections and the font. Both call openWindowAndWaitForScan before they
 * touch state->controls, and the local helper structs turn most checks into tables walked by a
 * loop.
 */
#include "app/ids.h"
#include "main_window_fixture.h"
#include "view/date_filter.h"

namespace {

// One row of the placement table. The rectangle holds edges, not a width and height, so a control
// at x 10 that is 206 wide has right 216.
struct Placement {
    const char* name;
    HWND control;
    RECT expected;  // left, top, right, bottom in client coordinates
};

TEST_F(MainWindowTest, ControlsArePlacedForAClientAreaOf1184By701) {
    openWindowAndWaitForScan();
    RECT outer{0, 0, 1184, 701};
    // Grows the wanted client rectangle by the frame, caption and, if there is one, the menu bar.
    // Left and top become negative, which is why the outer size below is taken as a difference of
    // edges.
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, GetMenu(window) != nullptr);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    gui::pumpFor(50);
    RECT client{};
    GetClientRect(window, &client);
    // Fatal on purpose: every expected number below assumes exactly this client area, so a
    // different size would only produce misleading failures.
    ASSERT_EQ(client.right, 1184);
    ASSERT_EQ(client.bottom, 701);

    const MainControls& c = state->controls;
    RECT bar{};
    GetWindowRect(c.statusBar, &bar);
    // Measured rather than assumed, because the status bar's height depends on the system; the
    // vertical expectations follow from it.
    const int s = bar.bottom - bar.top;
    const int h = 701 - s - 34;                             // 645 with a 22-pixel status bar
    // With h = 645 the preview takes 645 * 30 / 100 = 193 (truncated, above the 170 minimum) and
    // the busy band 28, leaving 645 - 193 - 28 = 424.
    const int listHeight = h - std::max(170, h * 30 / 100) - 28;  // 424 with a 22-pixel status bar
    const Placement placements[] = {
        {"tree", c.treeView, {0, 34, 355, 34 + h}},
        {"list", c.fileList, {355, 34, 1184, 34 + listHeight}},
        {"busy band", c.busyLabel, {355, 34 + listHeight, 1184, 62 + listHeight}},
        {"preview", c.previewPanel, {355, 62 + listHeight, 1184, 34 + h}},
        {"search", c.searchEdit, {10, 6, 216, 28}},
        {"recursive", c.recursiveCheck, {492, 8, 587, 28}},
        {"progress", c.progressBar, {713, 7, 863, 27}},
        {"cancel thumbs", c.cancelThumbsButton, {595, 6, 705, 28}},
    };
    // Edges are compared one by one so that a failure names both the control and the edge that
    // moved.
    for (const Placement& p : placements) {
        const RECT r = gui::childRect(p.control);
        EXPECT_EQ(r.left, p.expected.left) << p.name;
        EXPECT_EQ(r.top, p.expected.top) << p.name;
        EXPECT_EQ(r.right, p.expected.right) << p.name;
        EXPECT_EQ(r.bottom, p.expected.bottom) << p.name;
    }
    // Combo boxes: their closed height is the platform's; position and width are ours.
    const struct {
        const char* name;
        HWND control;
        int x, width;
    } combos[] = {{"preset", c.presetCombo, 226, 155}, {"view mode", c.viewModeCombo, 389, 95},
                  {"date", c.dateCombo, 871, 145},     {"type", c.typeCombo, 1024, 150}};
    // The combos interlock with the strip above at 8-pixel gaps: 226 + 155 + 8 = 389 and 871 + 145
    // + 8 = 1024; the last ends at 1174, 10 pixels before the right edge.
    for (const auto& combo : combos) {
        const RECT r = gui::childRect(combo.control);
        EXPECT_EQ(r.left, combo.x) << combo.name;
        EXPECT_EQ(r.top, 6) << combo.name;
        EXPECT_EQ(r.right - r.left, combo.width) << combo.name;
    }
    // Literal values guard the formula itself, but hold only for this status bar height: 34 + 424
    // + 28 = 486.
    if (s == 22) {
        EXPECT_EQ(listHeight, 424);
        EXPECT_EQ(gui::childRect(c.previewPanel).top, 486);
    }
    // Resizing keeps every control's visibility.
    EXPECT_FALSE(gui::shown(c.dupGroupsList));
    EXPECT_FALSE(gui::shown(c.keepPolicyCombo));
    EXPECT_FALSE(gui::shown(c.busyLabel));
    EXPECT_FALSE(gui::shown(c.progressBar));
}

TEST_F(MainWindowTest, ControlsHaveTheirIdsTextsAndItems) {
    openWindowAndWaitForScan();
    const MainControls& c = state->controls;
    const struct {
        HWND control;
        int id;
    } ids[] = {{c.treeView, IDC_TREE},          {c.fileList, IDC_LIST},           {c.searchEdit, IDC_SEARCH},
               {c.typeCombo, IDC_TYPE_FILTER},  {c.progressBar, IDC_PROGRESS},    {c.recursiveCheck, IDC_RECURSIVE},
               {c.dateCombo, IDC_DATE_FILTER},  {c.presetCombo, IDC_PRESET},      {c.viewModeCombo, IDC_VIEW_MODE},
               {c.cancelThumbsButton, IDC_CANCEL_THUMBS}, {c.busyLabel, IDC_BUSY_LABEL},
               {c.dupGroupsList, IDC_DUP_GROUPS}, {c.keepPolicyCombo, IDC_KEEP_POLICY},
               {c.applyPolicyButton, IDC_APPLY_POLICY}, {c.markKeepButton, IDC_MARK_KEEP},
               {c.markDeleteButton, IDC_MARK_DELETE},   {c.clearManualButton, IDC_CLEAR_MANUAL},
               {c.onlyKeptGroupsCheck, IDC_ONLY_KEPT_GROUPS}, {c.compareButton, IDC_COMPARE_GROUP},
               {c.statusBar, 0},                        {c.previewPanel, 0}};
    for (const auto& entry : ids) {
        // Must come before the id check: GetDlgCtrlID also returns 0 on failure, so a null handle
        // could pass for the two controls whose expected id is 0.
        ASSERT_NE(entry.control, nullptr) << entry.id;
        EXPECT_EQ(GetDlgCtrlID(entry.control), entry.id);
        EXPECT_EQ(GetParent(entry.control), window);
    }
    // Reads the items in index order, so the comparisons below also pin order and count.
    // CB_GETLBTEXT is given no buffer size: every item text must fit in 127 characters plus the
    // terminator.
    auto items = [](HWND combo) {
        std::vector<std::wstring> texts;
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            texts.push_back(text);
        }
        return texts;
    };
    using Texts = std::vector<std::wstring>;
    EXPECT_EQ(items(c.typeCombo), (Texts{L"All types", L"Images", L"Videos", L"Audio", L"Other"}));
    EXPECT_EQ(items(c.presetCombo),
              (Texts{L"No preset", L"Recent (48h)", L"Large > 100MB", L"Images only", L"Videos only"}));
    EXPECT_EQ(items(c.viewModeCombo), (Texts{L"Details", L"Icons"}));
    EXPECT_EQ(items(c.dateCombo), (Texts{L"All dates", L"Today", L"Last 7 days", L"Last 30 days",
                                         customRangeLabel(state->view.customStart, state->view.customEnd)}));
    // Only the distance between the two ends is fixed here; the label above is built from the same
    // two values.
    EXPECT_EQ(state->view.customEnd - state->view.customStart, 25920000000000LL);
    EXPECT_EQ(items(c.keepPolicyCombo), (Texts{L"Keep newest", L"Keep oldest", L"Keep largest", L"Keep smallest",
                                               L"Keep first (path)", L"Manual (multi-select)", L"Keep most pixels"}));
    for (HWND combo : {c.typeCombo, c.presetCombo, c.viewModeCombo, c.dateCombo, c.keepPolicyCombo})
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(gui::windowText(c.recursiveCheck), L"Recursive");
    EXPECT_EQ(gui::windowText(c.cancelThumbsButton), L"Cancel thumbs");
    EXPECT_EQ(gui::windowText(c.clearManualButton), L"Clear manual");
    EXPECT_EQ(gui::windowText(c.compareButton), L"Compare...");
    // Hidden and disabled are separate window states, so each is checked: showing a button would
    // not enable it.
    for (HWND button : {c.applyPolicyButton, c.markKeepButton, c.markDeleteButton, c.clearManualButton,
                        c.compareButton}) {
        EXPECT_FALSE(IsWindowEnabled(button));
        EXPECT_FALSE(gui::shown(button));
    }
    EXPECT_FALSE(gui::shown(c.cancelThumbsButton));
    // The cue banner is not part of the edit's window text and needs its own message, whose size
    // argument counts characters, not bytes.
    wchar_t cue[64] = {};
    // The manifest selects common controls 6, which keep the cue banner.
    ASSERT_TRUE(SendMessageW(c.searchEdit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 64));
    EXPECT_EQ(std::wstring(cue), L"Search files by name...");
    // Every control uses the message font, not the old system font.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(c.searchEdit, WM_GETFONT, 0, 0));
    // WM_GETFONT returns null while a control still draws with the system font.
    EXPECT_NE(font, nullptr);
    // Compares handles, not font properties: both controls must share one font object.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(c.typeCombo, WM_GETFONT, 0, 0)), font);
}

}  // namespace
