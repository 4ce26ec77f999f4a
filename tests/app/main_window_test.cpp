/*
 * Drives the main window through commands, clicks, keys and drops, then compares what the controls
 * show with the application state behind them. A scan's result comes back as a posted message, so
 * a test sees the outcome only after pumping messages; until then the scanning state can be
 * checked without a race. scanGeneration tells a current result from a stale one, and
 * renderGeneration counts list rebuilds, so a test can tell one rebuild from several or none.
 * Expected rows and sizes follow from the fixture's media files: three in the root, two in A and
 * three in B.
 */
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/scan_control_win.h"
#include "catalog/scan.h"
#include "common/app_messages.h"
#include "common/post_result_win.h"
#include "main_window_fixture.h"
#include "view/date_filter.h"

namespace {

using Texts = std::vector<std::wstring>;
using gui::sendCommand;

// Passing 0 as the start position lets rfind match only at the front, so the rest of a long text
// is not searched.
bool startsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }
bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST_F(MainWindowTest, StartsInTheCurrentFolderAndShowsItsMediaFiles) {
    openWindow();
    const std::wstring root = tree.root().wstring();
    // The first scan runs: generation 1, scanning text, marquee and busy label.
    EXPECT_TRUE(state->catalog.scanInProgress);
    // openWindow pumps no posted messages, so even a scan that has already finished cannot have
    // been accepted yet.
    EXPECT_EQ(state->catalog.scanGeneration, 1u);
    EXPECT_EQ(status(), L"Scanning: " + root + L" ...");
    EXPECT_TRUE(gui::shown(state->controls.progressBar));
    EXPECT_TRUE(gui::shown(state->controls.busyLabel));
    EXPECT_TRUE(startsWith(gui::windowText(state->controls.busyLabel), L"Scanning folder... "));

    // The tree shows the folder as its one root, selected and expanded to A and B.
    HWND treeView = state->controls.treeView;
    HTREEITEM rootItem = TreeView_GetRoot(treeView);
    ASSERT_NE(rootItem, nullptr);
    EXPECT_EQ(TreeView_GetNextSibling(treeView, rootItem), nullptr);
    EXPECT_EQ(gui::treeItemText(treeView, rootItem), tree.root().filename().wstring());
    EXPECT_EQ(TreeView_GetSelection(treeView), rootItem);
    Texts children;
    for (HTREEITEM child : gui::treeChildren(treeView, rootItem)) children.push_back(gui::treeItemText(treeView, child));
    // Sorted here because the order in which the tree lists its folders is not part of the
    // expectation.
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (Texts{L"A", L"B"}));

    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(gui::rowCount(list()), 3);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"alpha.jpg", L"beta.mp3", L"gamma.MP4"}));
    EXPECT_EQ(gui::column(list(), 1), (Texts{L"Image", L"Audio", L"Video"}));
    EXPECT_EQ(gui::column(list(), 2), (Texts{L".jpg", L".mp3", L".MP4"}));
    // Sizes below 1024 stay in bytes; above that they are divided by 1024 and shown with one
    // decimal: 2048 gives 2.0 KB and 5000 gives 4.88, shown as 4.9 KB.
    EXPECT_EQ(gui::column(list(), 3), (Texts{L"300 B", L"2.0 KB", L"4.9 KB"}));
    EXPECT_EQ(gui::column(list(), 4), (Texts{L"", L"", L""}));
    EXPECT_EQ(state->list.shownCount, 3);
    // 300 + 2048 + 5000 = 7348 bytes, which the status bar shows as 7.2 KB. The 10 bytes of
    // notes.txt are in neither the sum nor the 3/3 file count.
    EXPECT_EQ(state->list.shownBytes, 7348u);
    // viewIndex maps a row to a position in the catalog and rowOfPosition maps it back, so the
    // round trip must return the same row.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(rowOfPosition(state->viewIndex, state->viewIndex[row]), row);
    // Only the front of the text is compared, because the scan time that follows differs from run
    // to run.
    EXPECT_TRUE(startsWith(status(), L"Folder: " + root + L" | Files: 3/3 | Size: 7.2 KB | Mode: Current folder | "
                                                           L"Date: All dates | Preset: None | Scan: "))
        << statusForMessage();
    EXPECT_FALSE(gui::shown(state->controls.progressBar));
    EXPECT_FALSE(gui::shown(state->controls.busyLabel));
    EXPECT_TRUE(seam.boxes.empty());
}

TEST_F(MainWindowTest, OnlyTheLastSelectedFolderIsShown) {
    openWindowAndWaitForScan();
    HWND treeView = state->controls.treeView;
    HTREEITEM a = nullptr, b = nullptr;
    // The order of the children is not assumed: the one labelled A goes to a, the other to b. The
    // assertion below stops the test if either is missing.
    for (HTREEITEM child : gui::treeChildren(treeView, TreeView_GetRoot(treeView)))
        (gui::treeItemText(treeView, child) == L"A" ? a : b) = child;
    ASSERT_TRUE(a && b);

    // Two selections before any result is handled: two workers, the second one wins.
    TreeView_SelectItem(treeView, a);
    EXPECT_EQ(state->catalog.scanGeneration, 2u);
    // Nothing is pumped between the two selections, so the result for A cannot be accepted before
    // B raises the generation to 3.
    TreeView_SelectItem(treeView, b);
    EXPECT_EQ(state->catalog.scanGeneration, 3u);
    EXPECT_TRUE(state->catalog.scanInProgress);
    EXPECT_EQ(gui::rowCount(list()), 0);

    ASSERT_TRUE(waitForScan());
    gui::pumpFor(200);  // A's result, whenever it arrives, changes nothing
    EXPECT_EQ(state->catalog.scanFolder, (tree.root() / L"B").wstring());
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"b1.jpg", L"b2.jpg", L"b3.avi"}));
    EXPECT_EQ(state->catalog.entries.size(), 3u);

    // A result of generation 2 that arrives only now is dropped as well.
    auto late = std::make_unique<ScanResult>();
    late->generation = 2;
    late->folder = (tree.root() / L"A").wstring();
    late->entries.resize(2);
    // An unchanged render generation shows more than equal entries would: the stale result did not
    // even cause a rebuild with the same contents.
    const std::uint64_t rendersBefore = state->list.renderGeneration;
    ASSERT_TRUE(postResult(window, WM_APP_SCAN_DONE, std::move(late)));
    // Posting only queues the message. Without pumping, the checks below would pass before the
    // window had seen the late result.
    gui::pumpFor(100);
    EXPECT_EQ(state->catalog.scanFolder, (tree.root() / L"B").wstring());
    EXPECT_EQ(state->catalog.entries.size(), 3u);
    EXPECT_EQ(state->list.renderGeneration, rendersBefore);
}

TEST_F(MainWindowTest, RecursiveBoxRescansTheSelectedFolder) {
    openWindowAndWaitForScan();
    HWND box = state->controls.recursiveCheck;
    // BM_CLICK toggles the box and notifies the parent before SendMessageW returns, so the new
    // scan state can be checked at once.
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(state->catalog.recursiveScan);
    EXPECT_TRUE(state->catalog.scanInProgress);
    EXPECT_EQ(status(), L"Scanning: " + tree.root().wstring() + L" (recursive) ...");
    ASSERT_TRUE(waitForScan());
    // Three files in the root, two in A and three in B make 8; notes.txt is still left out.
    EXPECT_EQ(gui::rowCount(list()), 8);
    EXPECT_TRUE(contains(status(), L" | Files: 8/8 | ")) << statusForMessage();
    EXPECT_TRUE(contains(status(), L" | Mode: Recursive | "));

    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_FALSE(state->catalog.recursiveScan);
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(gui::rowCount(list()), 3);
    // One generation for each scan: 1 at start-up, 2 for ticking the box, 3 for clearing it.
    EXPECT_EQ(state->catalog.scanGeneration, 3u);
}

TEST_F(MainWindowTest, RecursiveBoxWithoutTreeSelectionOnlyRecordsTheSetting) {
    openWindowAndWaitForScan();
    HWND treeView = state->controls.treeView;
    // The flag is raised only around clearing the selection, so that this change made by the test
    // is not handled like a user's choice of folder.
    state->catalog.suppressTreeSelection = true;
    TreeView_SelectItem(treeView, nullptr);
    state->catalog.suppressTreeSelection = false;
    ASSERT_EQ(TreeView_GetSelection(treeView), nullptr);
    SendMessageW(state->controls.recursiveCheck, BM_CLICK, 0, 0);
    EXPECT_TRUE(state->catalog.recursiveScan);
    EXPECT_FALSE(state->catalog.scanInProgress);
    EXPECT_EQ(state->catalog.scanGeneration, 1u);
    // Refresh depends on the tree selection too: with nothing selected it starts no scan, and the
    // generation stays at 1.
    sendCommand(window, IDM_REFRESH);
    EXPECT_EQ(state->catalog.scanGeneration, 1u);
}

TEST_F(MainWindowTest, SearchRebuildsOnceAfterTypingPauses) {
    openWindowAndWaitForScan();
    const std::uint64_t before = state->list.renderGeneration;
    // Each call replaces the whole text of the box. The search text in the state follows at once,
    // while the rebuild waits for a pause.
    for (const wchar_t* text : {L"a", L"al", L"alp", L"A"}) gui::typeSearch(state->controls.searchEdit, text);
    const ULONGLONG lastChange = GetTickCount64();
    EXPECT_EQ(state->view.searchText, L"A");
    EXPECT_EQ(state->list.renderGeneration, before);  // nothing rebuilt while typing

    ULONGLONG rebuiltAt = 0;
    ASSERT_TRUE(gui::pumpUntil([&] {
        // Zero means that no rebuild has been seen yet, so the time is taken once, at the first
        // check that finds a new render generation.
        if (state->list.renderGeneration != before && rebuiltAt == 0) rebuiltAt = GetTickCount64();
        return rebuiltAt != 0;
    }));
    // A lower bound only. GetTickCount64 typically advances in steps of 10 to 16 ms, and the
    // rebuild is noticed only when the pump next checks the condition.
    EXPECT_GE(rebuiltAt - lastChange, 200u);
    // Keeps pumping after the first rebuild so that a second one, left over from an earlier
    // keystroke, would show up in the count.
    gui::pumpFor(500);
    EXPECT_EQ(state->list.renderGeneration, before + 1);  // one rebuild for the whole burst
    // "A" matches alpha.jpg, beta.mp3 and gamma.MP4 (case folded), not the folder names.
    EXPECT_EQ(gui::rowCount(list()), 3);

    gui::typeSearch(state->controls.searchEdit, L"MP");
    ASSERT_TRUE(gui::pumpUntil([&] { return state->list.renderGeneration == before + 2; }));
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"beta.mp3", L"gamma.MP4"}));
}

TEST_F(MainWindowTest, SearchTextIsCutAt511Units) {
    openWindowAndWaitForScan();
    // Of the 600 characters entered, the first 511 reach the search text and the other 89 are
    // dropped.
    gui::typeSearch(state->controls.searchEdit, std::wstring(600, L'q'));
    EXPECT_EQ(state->view.searchText, std::wstring(511, L'q'));
}

TEST_F(MainWindowTest, FilterChangedDuringAScanBuildsNothingUntilTheScanIsAccepted) {
    openWindowAndWaitForScan();
    sendCommand(window, IDM_REFRESH);  // F5
    ASSERT_TRUE(state->catalog.scanInProgress);
    EXPECT_EQ(state->catalog.scanGeneration, 2u);
    // Read after the refresh, so the count covers only what the filter change, the column click
    // and the accepted scan do.
    const std::uint64_t before = state->list.renderGeneration;

    gui::chooseComboItem(window, state->controls.typeCombo, 3);  // Audio
    gui::clickColumn(window, list(), 3);
    EXPECT_EQ(state->view.typeFilter, TypeFilter::Audio);
    EXPECT_EQ(state->view.sortColumn, SortColumn::Size);
    EXPECT_EQ(state->list.renderGeneration, before);
    EXPECT_EQ(gui::rowCount(list()), 0);

    ASSERT_TRUE(waitForScan());
    // Both changes were only recorded during the scan; accepting the result applies them together
    // in a single rebuild.
    EXPECT_EQ(state->list.renderGeneration, before + 1);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"beta.mp3"}));
    // The first number counts the rows shown, the second the media files found: one audio file out
    // of three.
    EXPECT_TRUE(contains(status(), L" | Files: 1/3 | ")) << statusForMessage();
}

TEST_F(MainWindowTest, ColumnClicksSortAndFlipTheDirection) {
    openWindowAndWaitForScan();
    struct Click {
        int column;
        Texts names;
    };
    // The clicks build on each other, starting from name ascending. A new sort key starts
    // ascending and the same key again flips the direction. Column 4 sorts by name, so it counts
    // as a new key after size, and the click on column 0 after it repeats that key and gives
    // descending.
    const Click clicks[] = {
        {3, {L"alpha.jpg", L"beta.mp3", L"gamma.MP4"}},  // size ascending
        {3, {L"gamma.MP4", L"beta.mp3", L"alpha.jpg"}},  // size descending
        {4, {L"alpha.jpg", L"beta.mp3", L"gamma.MP4"}},  // "Action" sorts by name
        {0, {L"gamma.MP4", L"beta.mp3", L"alpha.jpg"}},  // name again: descending
    };
    for (const Click& click : clicks) {
        gui::clickColumn(window, list(), click.column);
        EXPECT_EQ(gui::column(list(), 0), click.names) << "column " << click.column;
    }
}

TEST_F(MainWindowTest, PresetKeepsTheFilterBoxesInStep) {
    openWindowAndWaitForScan();
    gui::chooseComboItem(window, state->controls.typeCombo, 2);  // Videos
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"gamma.MP4"}));
    // With one row shown, only that file's catalog position maps to row 0; positions that are
    // filtered out must give -1.
    for (std::uint64_t position = 0; position < state->catalog.entries.size(); ++position)
        EXPECT_EQ(rowOfPosition(state->viewIndex, position), position == state->viewIndex[0] ? 0 : -1);

    gui::chooseComboItem(window, state->controls.presetCombo, 3);  // Images only
    EXPECT_EQ(state->view.activePreset, QuickPreset::ImagesOnly);
    EXPECT_EQ(SendMessageW(state->controls.typeCombo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"alpha.jpg"}));
    EXPECT_TRUE(contains(status(), L" | Preset: Images only | "));

    gui::chooseComboItem(window, state->controls.presetCombo, 1);  // Recent (48h)
    EXPECT_EQ(state->view.dateFilter, DateFilter::Custom);
    EXPECT_EQ(SendMessageW(state->controls.typeCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(state->controls.dateCombo, CB_GETCURSEL, 0, 0), 4);
    // CB_GETLBTEXT takes no buffer size, so the array must be large enough for the whole label and
    // its terminating zero.
    wchar_t item[128] = {};
    SendMessageW(state->controls.dateCombo, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(std::wstring(item), customRangeLabel(state->view.customStart, state->view.customEnd));
    // The range is in FILETIME units of 100 ns: 48 hours x 3600 seconds x 10,000,000 =
    // 1,728,000,000,000.
    EXPECT_EQ(state->view.customEnd - state->view.customStart, 1728000000000LL);
}

TEST_F(MainWindowTest, Top200AppliesAtOnceEvenDuringAScan) {
    openWindowAndWaitForScan();
    gui::chooseComboItem(window, state->controls.presetCombo, 3);
    sendCommand(window, IDM_REFRESH);
    const std::uint64_t before = state->list.renderGeneration;
    sendCommand(window, IDM_TOP200);
    // Unlike a filter or sort change made during a scan, this command rebuilds right away instead
    // of waiting for the result.
    EXPECT_EQ(state->list.renderGeneration, before + 1);
    EXPECT_EQ(state->view.activePreset, QuickPreset::Top200Largest);
    EXPECT_EQ(state->view.resultLimit, 200u);
    // The preset box goes to its first item although activePreset is Top200Largest, so the box
    // alone does not tell which preset is in force.
    EXPECT_EQ(SendMessageW(state->controls.presetCombo, CB_GETCURSEL, 0, 0), 0);
    ASSERT_TRUE(waitForScan());
    // The preset outlives the scan and orders by size, largest first. Audio and video are back
    // because it replaced Images only, and three files are far below the limit of 200.
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"gamma.MP4", L"beta.mp3", L"alpha.jpg"}));
}

TEST_F(MainWindowTest, AFileAsRootIsRefusedAndChangesNothing) {
    openWindowAndWaitForScan();
    gui::typeSearch(state->controls.searchEdit, L"a");
    // Search and preset are moved away from their defaults first; otherwise an unwanted reset
    // would leave no trace for the checks below.
    gui::chooseComboItem(window, state->controls.presetCombo, 3);
    const HTREEITEM rootBefore = TreeView_GetRoot(state->controls.treeView);

    // An existing file and a path that does not exist take the same route: one warning, and no
    // change to the root, filters or scan.
    for (const std::filesystem::path& path : {tree.root() / L"alpha.jpg", tree.root() / L"missing"}) {
        seam.boxes.clear();
        seam.nextPickedFolder = path.wstring();
        sendCommand(window, IDM_OPEN_FOLDER);  // Ctrl+O
        ASSERT_EQ(seam.boxes.size(), 1u);
        EXPECT_EQ(seam.boxes[0].text, L"Selected item is not a folder.");
        EXPECT_EQ(seam.boxes[0].title, L"Open folder");
        EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        EXPECT_EQ(state->catalog.scanGeneration, 1u);
        EXPECT_FALSE(state->catalog.scanInProgress);
        // The same item handle as before shows that the tree was not cleared and filled again,
        // even with equal contents.
        EXPECT_EQ(TreeView_GetRoot(state->controls.treeView), rootBefore);
        EXPECT_EQ(state->view.searchText, L"a");
        EXPECT_EQ(gui::windowText(state->controls.searchEdit), L"a");
        EXPECT_EQ(state->view.activePreset, QuickPreset::ImagesOnly);
        EXPECT_EQ(gui::rowCount(list()), 1);
    }
}

TEST_F(MainWindowTest, OpeningAFolderResetsSearchAndPresetAndScansItOnce) {
    openWindowAndWaitForScan();
    gui::typeSearch(state->controls.searchEdit, L"b");
    gui::chooseComboItem(window, state->controls.presetCombo, 4);  // Videos only
    // Search, preset and sort column all differ from their defaults here, so each reset checked
    // below is a real change.
    gui::clickColumn(window, list(), 2);

    seam.nextPickedFolder = (tree.root() / L"B").wstring();
    sendCommand(window, IDM_OPEN_FOLDER);
    EXPECT_EQ(seam.folderPicks, 1);
    EXPECT_EQ(state->catalog.scanGeneration, 2u);  // one scan, not one per selection
    EXPECT_EQ(gui::treeItemText(state->controls.treeView, TreeView_GetRoot(state->controls.treeView)), L"B");
    EXPECT_EQ(gui::windowText(state->controls.searchEdit), L"");
    EXPECT_EQ(state->view.searchText, L"");
    EXPECT_EQ(SendMessageW(state->controls.presetCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(state->controls.typeCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(state->view.sortColumn, SortColumn::Name);
    EXPECT_TRUE(state->view.sortAscending);
    ASSERT_TRUE(waitForScan());
    gui::pumpFor(400);  // no late rebuild from the cleared search box
    EXPECT_EQ(state->catalog.scanGeneration, 2u);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"b1.jpg", L"b2.jpg", L"b3.avi"}));

    // An empty optional stands for a cancelled picker.
    seam.nextPickedFolder.reset();  // cancelled picker: nothing happens
    sendCommand(window, IDM_OPEN_FOLDER);
    EXPECT_EQ(state->catalog.scanGeneration, 2u);
}

TEST_F(MainWindowTest, SearchCommandFocusesTheSearchBoxWithItsTextSelected) {
    openWindowAndWaitForScan(true);
    gui::typeSearch(state->controls.searchEdit, L"gamma");
    // Focus starts on the list, so finding it in the search box afterwards is the work of the
    // command.
    SetFocus(list());
    sendCommand(window, IDM_SEARCH);
    EXPECT_EQ(GetFocus(), state->controls.searchEdit);
    DWORD start = 0, end = 0;
    SendMessageW(state->controls.searchEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The end of the selection is one past the last selected character, so 0 to 5 covers all of
    // "gamma".
    EXPECT_EQ(end, 5u);
}

// A scan result for the current generation, as the worker would post it, with
// the given number of synthetic image entries.
void deliverScanOf(HWND window, AppState& state, std::size_t count) {
    auto result = std::make_unique<ScanResult>();
    // The generation must be the current one, or the window drops the result as it does a late
    // one.
    result->generation = state.catalog.scanGeneration;
    result->folder = state.catalog.scanFolder;
    for (std::size_t i = 0; i < count; ++i) {
        const std::wstring name = L"img" + std::to_wstring(i) + L".jpg";
        result->entries.push_back({state.catalog.scanFolder + L"\\" + name, 1000 + i, 0, MediaKind::Image});
    }
    ASSERT_TRUE(postResult(window, WM_APP_SCAN_DONE, std::move(result)));
    // The entry count is the only sign of arrival, so count must differ from the number of entries
    // already held. The calls below go from 3 to 1800 to 1801.
    ASSERT_TRUE(gui::pumpUntil([&] { return state.catalog.entries.size() == count; }));
}

// LVS_ICON is zero, so it cannot be tested as a bit; the masked type has to be compared as a
// whole.
LONG_PTR listViewType(HWND list) { return GetWindowLongPtrW(list, GWL_STYLE) & LVS_TYPEMASK; }

TEST_F(MainWindowTest, IconsViewIsKeptUpTo1800Rows) {
    openWindowAndWaitForScan();
    gui::chooseComboItem(window, state->controls.viewModeCombo, 1);
    EXPECT_EQ(state->list.viewMode, ViewMode::Icons);
    EXPECT_EQ(listViewType(list()), LVS_ICON);
    EXPECT_EQ(gui::rowCount(list()), 3);

    struct Case {
        std::size_t rows;
        ViewMode mode;
        LONG_PTR type;
        LRESULT comboItem;
    };
    // The order matters: 1800 rows must arrive while the icon view is active, and the one extra
    // row then forces the switch to details, which the view box follows.
    const Case cases[] = {{1800, ViewMode::Icons, LVS_ICON, 1}, {1801, ViewMode::Details, LVS_REPORT, 0}};
    for (const Case& c : cases) {
        deliverScanOf(window, *state, c.rows);
        EXPECT_EQ(gui::rowCount(list()), static_cast<int>(c.rows));
        EXPECT_EQ(state->list.viewMode, c.mode) << c.rows;
        EXPECT_EQ(listViewType(list()), c.type) << c.rows;
        EXPECT_EQ(SendMessageW(state->controls.viewModeCombo, CB_GETCURSEL, 0, 0), c.comboItem) << c.rows;
        EXPECT_FALSE(state->list.rendering);
    }
    // Many entries with no work outstanding: the busy label stays hidden.
    EXPECT_FALSE(gui::shown(state->controls.busyLabel));
    // Names are compared as text, not by number, so among img0 to img1800 the last row is
    // img999.jpg and not img1800.jpg.
    EXPECT_EQ(gui::cellText(list(), 1800, 0), L"img999.jpg");
}

TEST_F(MainWindowTest, AScanWhoseWorkerCannotStartLeavesTheScanningState) {
    openWindowAndWaitForScan();
    const ScanWorkerStarter saved = scanWorkerStarter();
    scanWorkerStarter() = [](std::unique_ptr<ScanRequest>) { return false; };
    sendCommand(window, IDM_REFRESH);
    // Put back before the first check, so that the setting, which lives outside this window,
    // cannot leak into later tests.
    scanWorkerStarter() = saved;

    EXPECT_FALSE(state->catalog.scanInProgress);
    // The failed attempt still uses up a generation, and the rows of the earlier scan are gone as
    // well.
    EXPECT_EQ(state->catalog.scanGeneration, 2u);
    EXPECT_EQ(status(), L"Could not start scanning " + tree.root().wstring() + L".");
    EXPECT_EQ(gui::rowCount(list()), 0);
    EXPECT_FALSE(gui::shown(state->controls.progressBar));
    EXPECT_FALSE(gui::shown(state->controls.busyLabel));

    sendCommand(window, IDM_REFRESH);  // the next attempt works again
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(gui::rowCount(list()), 3);
}

TEST_F(MainWindowTest, ADroppedFolderBecomesTheRoot) {
    openWindowAndWaitForScan();
    const std::wstring file = (tree.root() / L"alpha.jpg").wstring();
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(gui::makeDrop({file})), 0);
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"Dropped items do not contain a folder. Please drop a folder.");
    EXPECT_EQ(seam.boxes[0].title, L"Drag and drop");
    EXPECT_EQ(state->catalog.scanGeneration, 1u);

    const std::wstring folderA = (tree.root() / L"A").wstring();
    SendMessageW(window, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(gui::makeDrop({file, folderA, (tree.root() / L"B").wstring()})), 0);
    // The box count is still the one from the first drop. In a mixed drop the file is skipped, the
    // first folder, A, becomes the root, and B is ignored.
    EXPECT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(state->catalog.scanGeneration, 2u);
    EXPECT_EQ(gui::treeItemText(state->controls.treeView, TreeView_GetRoot(state->controls.treeView)), L"A");
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"a1.png", L"a2.wav"}));
}

// What the message loop does with a key: the accelerator table turns it into
// the command, wherever the focus is inside the main window.
bool translateKey(HWND main, HACCEL table, HWND focus, WPARAM key) {
    // Only the key and the window it was aimed at are in the message, with a repeat count of 1.
    // Ctrl is not part of it: the accelerator lookup reads it from the keyboard state, which is
    // why the callers set that first.
    MSG msg{focus, WM_KEYDOWN, key, 1, GetTickCount(), {0, 0}};
    // TranslateAcceleratorW returns only after the window has processed the command it sends, so
    // callers can check the effect directly.
    return TranslateAcceleratorW(main, table, &msg) != 0;
}

TEST_F(MainWindowTest, AcceleratorsReachTheMainWindowFromItsControls) {
    openWindowAndWaitForScan(true);
    HACCEL table = createAccelerators();
    ASSERT_NE(table, nullptr);

    EXPECT_TRUE(translateKey(window, table, state->controls.searchEdit, VK_F5));
    EXPECT_EQ(state->catalog.scanGeneration, 2u);
    ASSERT_TRUE(waitForScan());

    gui::setKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(translateKey(window, table, state->controls.fileList, 'F'));
    EXPECT_EQ(GetFocus(), state->controls.searchEdit);
    // The picker is set to cancel, so Ctrl+O is counted as a pick without changing the root.
    seam.nextPickedFolder.reset();
    EXPECT_TRUE(translateKey(window, table, state->controls.searchEdit, 'O'));
    EXPECT_EQ(seam.folderPicks, 1);
    gui::setKeyDown(VK_CONTROL, false);
    EXPECT_FALSE(translateKey(window, table, state->controls.searchEdit, 'F'));  // plain F is typing
    DestroyAcceleratorTable(table);
}

TEST_F(MainWindowTest, CtrlAInTheListSelectsEveryRowAndFocusesTheFirst) {
    openWindowAndWaitForScan();
    ASSERT_EQ(gui::rowCount(list()), 3);
    gui::setKeyDown(VK_CONTROL, true);
    SendMessageW(list(), WM_KEYDOWN, 'A', 0);  // the list tells its parent with LVN_KEYDOWN
    gui::setKeyDown(VK_CONTROL, false);
    EXPECT_EQ(ListView_GetSelectedCount(list()), 3u);
    // Starting from -1 includes row 0 in the search for the focused row.
    EXPECT_EQ(ListView_GetNextItem(list(), -1, LVNI_FOCUSED), 0);
}

TEST_F(MainWindowTest, ClosingWhileAScanRunsEndsTheLoopWithZeroAtOnce) {
    openWindow();
    ASSERT_TRUE(state->catalog.scanInProgress);
    // Posted rather than sent, so that the close is handled inside the message loop started below
    // and ends it from there.
    PostMessageW(window, WM_CLOSE, 0, 0);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(runMessageLoop(window, createAccelerators()), 0);
    EXPECT_LT(GetTickCount64() - start, 10000u);  // no waiting for the scan worker
    // The window member keeps its old handle, which is why TearDown asks IsWindow before
    // destroying it.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(appStateOf(window), nullptr);
    gui::pumpFor(200);  // the worker's late result is posted to a window that is gone
}

}  // namespace
