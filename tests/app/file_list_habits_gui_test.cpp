// What a Windows file list is expected to do besides the designed columns and actions:
// the Modified column, the sort arrow in the header, finding a row by typing its name,
// copying the paths of several files, properties, and the files a drag offers.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/file_actions_win.h"
#include "app/ids.h"
#include "app/list_drag_win.h"
#include "app/recycle_selection_win.h"
#include "app/refresh_view_win.h"
#include "listview/list_view_win.h"
#include "main_window_fixture.h"
#include "support/scoped_time_zone.h"
#include "view/date_filter.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::wstring>;
using gui::sendCommand;

void setModified(const fs::path& file, std::int64_t seconds1970) {
    HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const std::int64_t ticks = seconds1970 * kTicksPerSecond + kFileTimeTo1970Ticks;
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &time));
    CloseHandle(handle);
}

// The arrow each header shows: +1 up, -1 down, 0 none.
std::vector<int> headerArrows(HWND list) {
    HWND header = ListView_GetHeader(list);
    std::vector<int> arrows;
    for (int i = 0; i < Header_GetItemCount(header); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, i, &item);
        arrows.push_back((item.fmt & HDF_SORTUP) ? 1 : (item.fmt & HDF_SORTDOWN) ? -1 : 0);
    }
    return arrows;
}

std::vector<int> selectedRowsOf(HWND list) {
    std::vector<int> rows;
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

void selectAndFocus(HWND list, int row) {
    // Row by row: deselecting "all rows" visits every row of the list in some controls.
    for (int selected : selectedRowsOf(list)) ListView_SetItemState(list, selected, 0, LVIS_SELECTED);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Letters typed into the list, quickly one after the other, as the keyboard delivers them.
// Returns the longest time one of them took, in milliseconds.
double typeInList(HWND list, const std::wstring& letters) {
    double longest = 0;
    for (const wchar_t letter : letters) {
        const auto start = std::chrono::steady_clock::now();
        SendMessageW(list, WM_CHAR, letter, 1);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        longest = std::max(longest, took.count());
    }
    return longest;
}

// The list gathers letters typed in quick succession; a pause starts a new word.
void pauseTyping() { gui::pumpFor(1200); }

TEST_F(MainWindowTest, ModifiedColumnShowsTheLocalTimeAndSortsOldestThenNewestFirst) {
    const ScopedTimeZone berlin(kBerlin);
    setModified(tree.root() / L"alpha.jpg", 1700000000);  // 2023-11-14 22:13:20 UTC
    setModified(tree.root() / L"beta.mp3", 1690000000);   // 2023-07-22 04:26:40 UTC (summer time)
    setModified(tree.root() / L"gamma.MP4", 1710000059);  // 2024-03-09 16:00:59 UTC
    openWindowAndWaitForScan();
    EXPECT_EQ(gui::column(list(), 5), (Texts{L"2023-11-14 23:13", L"2023-07-22 06:26", L"2024-03-09 17:00"}));

    gui::clickColumn(window, list(), 5);
    EXPECT_EQ(state->view.sortColumn, SortColumn::Modified);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"beta.mp3", L"alpha.jpg", L"gamma.MP4"}));
    gui::clickColumn(window, list(), 5);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"gamma.MP4", L"alpha.jpg", L"beta.mp3"}));
    EXPECT_EQ(gui::column(list(), 5), (Texts{L"2024-03-09 17:00", L"2023-11-14 23:13", L"2023-07-22 06:26"}));
}

TEST_F(MainWindowTest, TheSortedColumnsHeaderShowsTheArrowOfItsDirection) {
    openWindowAndWaitForScan();
    EXPECT_EQ(headerArrows(list()), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));  // by name at start
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> arrows;
    };
    const Step steps[] = {
        {"Size", [&] { gui::clickColumn(window, list(), 3); }, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"Size again", [&] { gui::clickColumn(window, list(), 3); }, {0, 0, 0, -1, 0, 0, 0, 0, 0}},
        {"Name", [&] { gui::clickColumn(window, list(), 0); }, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Name again", [&] { gui::clickColumn(window, list(), 0); }, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Modified", [&] { gui::clickColumn(window, list(), 5); }, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"Action sorts by name", [&] { gui::clickColumn(window, list(), 4); }, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Top 200", [&] { sendCommand(window, IDM_TOP200); }, {0, 0, 0, -1, 0, 0, 0, 0, 0}},
        {"preset Images only", [&] { gui::chooseComboItem(window, state->controls.presetCombo, 3); },
         {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Type", [&] { gui::clickColumn(window, list(), 1); }, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"Taken", [&] { gui::clickColumn(window, list(), 8); }, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"Length", [&] { gui::clickColumn(window, list(), 7); }, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"Dimensions twice", [&] { gui::clickColumn(window, list(), 6), gui::clickColumn(window, list(), 6); },
         {0, 0, 0, 0, 0, 0, -1, 0, 0}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(headerArrows(list()), step.arrows) << step.what;
    }
}

TEST_F(MainWindowTest, TypingTheStartOfANameSelectsTheNextRowWithThatName) {
    tree.file(L"Photo 1.jpg", 1);
    tree.file(L"pear.png", 1);
    tree.file(L"photo 2.jpg", 1);
    openWindowAndWaitForScan();
    ASSERT_EQ(gui::column(list(), 0),
              (Texts{L"alpha.jpg", L"beta.mp3", L"gamma.MP4", L"pear.png", L"Photo 1.jpg", L"photo 2.jpg"}));

    selectAndFocus(list(), 4);
    typeInList(list(), L"ph");
    EXPECT_EQ(selectedRowsOf(list()), (std::vector<int>{5}));  // the next one after the selected row
    EXPECT_EQ(ListView_GetNextItem(list(), -1, LVNI_FOCUSED), 5);

    pauseTyping();
    typeInList(list(), L"PH");
    EXPECT_EQ(selectedRowsOf(list()), (std::vector<int>{4}));  // round from the end to the top

    pauseTyping();
    selectAndFocus(list(), 0);
    typeInList(list(), L"pho");
    EXPECT_EQ(selectedRowsOf(list()), (std::vector<int>{4}));  // "p" found pear, "pho" goes on to Photo
    pauseTyping();
    typeInList(list(), L"x");
    EXPECT_EQ(selectedRowsOf(list()), (std::vector<int>{4}));  // no name starts with x: nothing moves
}

// 200,000 rows: each typed letter is answered from the view's own folded names, never by
// reading the rows' texts one by one.
TEST_F(MainWindowTest, TypingToFindStaysQuickInAListOf200000Rows) {
    openWindowAndWaitForScan();
    std::vector<MediaEntry> entries(200000);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"C:\\many\\img_%06zu.jpg", i);
        entries[i].path = name;
        entries[i].kind = MediaKind::Image;
        entries[i].size = i;
    }
    entries[1234].path = L"C:\\many\\Photo.jpg";  // sorts last, and is the only name starting with p
    state->catalog.entries = std::move(entries);
    state->viewBuild.keys.reset();
    refreshView(window, *state);
    ASSERT_TRUE(gui::pumpUntil([&] { return !state->viewBuild.pending; }, 60000));
    ASSERT_EQ(gui::rowCount(list()), 200000);
    ASSERT_EQ(gui::cellText(list(), 199999, 0), L"Photo.jpg");

    selectAndFocus(list(), 0);
    double longest = typeInList(list(), L"ph");  // through every row to the last
    EXPECT_EQ(selectedRowsOf(list()), (std::vector<int>{199999}));
    pauseTyping();
    longest = std::max(longest, typeInList(list(), L"p"));  // from the end round to the same row
    EXPECT_EQ(selectedRowsOf(list()), (std::vector<int>{199999}));
    pauseTyping();
    longest = std::max(longest, typeInList(list(), L"q"));  // every row, nothing found
    EXPECT_EQ(selectedRowsOf(list()), (std::vector<int>{199999}));
    pauseTyping();
    longest = std::max(longest, typeInList(list(), L"img_1"));  // near: the next rows
    EXPECT_EQ(selectedRowsOf(list()), (std::vector<int>{99999}));  // img_100000 (img_001234 is the photo)
    EXPECT_LT(longest, 50.0) << "milliseconds for one typed letter";
}

TEST_F(MainWindowTest, CopyPathOfSeveralFilesPutsOnePathPerLine) {
    openWindowAndWaitForScan();
    const std::wstring root = tree.root().wstring();
    gui::selectRows(list(), {2, 0, 1});
    sendCommand(window, IDM_COPY_PATH);
    EXPECT_EQ(gui::clipboardText(), root + L"\\alpha.jpg\r\n" + root + L"\\beta.mp3\r\n" + root + L"\\gamma.MP4");

    gui::selectRows(list(), {2});
    sendCommand(window, IDM_COPY_PATH);
    EXPECT_EQ(gui::clipboardText(), root + L"\\gamma.MP4");  // one file: its path alone
    EXPECT_TRUE(seam.boxes.empty());
}

// While another window holds the clipboard open, Copy path says it could not copy.
TEST_F(MainWindowTest, CopyPathSaysSoWhenTheClipboardIsTaken) {
    openWindowAndWaitForScan();
    gui::selectRows(list(), {0});
    HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    sendCommand(window, IDM_COPY_PATH);
    CloseClipboard();
    DestroyWindow(other);
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"Could not copy the path: another program is using the clipboard.");
    EXPECT_EQ(seam.boxes[0].title, L"Copy path");
}

TEST_F(MainWindowTest, PropertiesOpensTheShellsWindowOfTheFirstSelectedFile) {
    openWindowAndWaitForScan();
    gui::selectRows(list(), {});
    sendCommand(window, IDM_PROPERTIES);
    EXPECT_TRUE(seam.launches.empty());  // nothing selected: nothing happens

    gui::selectRows(list(), {2, 1});
    sendCommand(window, IDM_PROPERTIES);
    ASSERT_EQ(seam.launches.size(), 1u);
    EXPECT_EQ(seam.launches[0].verb, L"properties");
    EXPECT_EQ(seam.launches[0].file, (tree.root() / L"beta.mp3").wstring());
    EXPECT_EQ(seam.launches[0].owner, window);
    EXPECT_TRUE(seam.boxes.empty());

    seam.launchSucceeds = false;
    sendCommand(window, IDM_PROPERTIES);
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"Could not show the file's properties.");
    EXPECT_EQ(seam.boxes[0].title, L"Open error");
    EXPECT_EQ(seam.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(seam.boxOwners[0], window);
}

TEST_F(MainWindowTest, ADragOffersExactlyTheSelectedFiles) {
    openWindowAndWaitForScan();
    const std::wstring root = tree.root().wstring();
    gui::selectRows(list(), {2, 0});
    EXPECT_EQ(selectedDragPaths(*state), (Texts{root + L"\\alpha.jpg", root + L"\\gamma.MP4"}));
    gui::selectRows(list(), {});
    EXPECT_TRUE(selectedDragPaths(*state).empty());
}

// The rows the list itself reports selected, asked row by row.
std::vector<std::uint64_t> rowsTheListSelects(HWND list) {
    std::vector<std::uint64_t> rows;
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        rows.push_back(static_cast<std::uint64_t>(row));
    return rows;
}

// A click on a row's name, with Shift or Ctrl held (0 for neither).
void clickRow(HWND list, int row, int heldKey) {
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM(r.left + 8, (r.top + r.bottom) / 2);
    const WPARAM keys = heldKey == VK_SHIFT ? MK_SHIFT : heldKey == VK_CONTROL ? MK_CONTROL : 0;
    if (heldKey) gui::setKeyDown(heldKey, true);
    SendMessageW(list, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, keys, at);
    if (heldKey) gui::setKeyDown(heldKey, false);
}

void pressKey(HWND list, int key, int heldKey) {
    if (heldKey) gui::setKeyDown(heldKey, true);
    SendMessageW(list, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    SendMessageW(list, WM_KEYUP, static_cast<WPARAM>(key), 0);
    if (heldKey) gui::setKeyDown(heldKey, false);
}

// The file list's selection is kept from the list's own notifications, so that the
// actions on the selected files need not ask the list row by row: after every kind of
// click and key it names the rows the list shows selected, and the actions read those.
// A change the list did not report (rows gone with a narrower search) is found out, and
// the list is asked instead.
TEST_F(MainWindowTest, TheSelectionKeptFromTheListsReportsIsTheListsOwn) {
    for (int i = 10; i < 50; ++i) tree.file(L"r" + std::to_wstring(i) + L".jpg", 100 + i);
    openWindowAndWaitForScan();
    HWND files = list();
    ASSERT_GE(gui::rowCount(files), 40);
    const struct {
        const char* what;
        std::function<void()> act;
    } actions[] = {
        {"a click", [&] { clickRow(files, 3, 0); }},
        {"Shift+click", [&] { clickRow(files, 25, VK_SHIFT); }},
        {"Ctrl+click inside", [&] { clickRow(files, 10, VK_CONTROL); }},
        {"Ctrl+click outside", [&] { clickRow(files, 30, VK_CONTROL); }},
        {"Shift+Down", [&] { pressKey(files, VK_DOWN, VK_SHIFT); }},
        {"Ctrl+A", [&] { pressKey(files, 'A', VK_CONTROL); }},
        {"a click on a selected row", [&] { clickRow(files, 7, 0); }},
        {"Shift+End", [&] { pressKey(files, VK_END, VK_SHIFT); }},
        {"Shift+Home", [&] { pressKey(files, VK_HOME, VK_SHIFT); }},
        {"Down", [&] { pressKey(files, VK_DOWN, 0); }},
        {"Shift+click upwards", [&] { clickRow(files, 0, VK_SHIFT); }},
        {"a right click on a row", [&] {
             RECT r{};
             r.left = LVIR_LABEL;
             SendMessageW(files, LVM_GETITEMRECT, 12, reinterpret_cast<LPARAM>(&r));
             POINT at{r.left + 8, (r.top + r.bottom) / 2};
             ClientToScreen(files, &at);
             SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(files), MAKELPARAM(at.x, at.y));
         }},
    };
    for (const auto& action : actions) {
        action.act();
        gui::pumpFor(20);
        const std::vector<std::uint64_t> truth = rowsTheListSelects(files);
        EXPECT_EQ(state->list.selection.rows(), truth) << action.what;
        EXPECT_EQ(selectedRows(files, state->list.selection), truth) << action.what;
        EXPECT_EQ(firstSelectedRow(files, state->list.selection), truth.empty() ? -1 : static_cast<int>(truth[0]))
            << action.what;
    }

    // Every row selected, then fewer rows: those past the new end leave the selection.
    pressKey(files, 'A', VK_CONTROL);
    gui::typeSearch(state->controls.searchEdit, L"r2");
    ASSERT_TRUE(gui::pumpUntil([&] { return gui::rowCount(files) == 10; }));
    EXPECT_EQ(selectedRows(files, state->list.selection), rowsTheListSelects(files));

    // A record gone wrong behind the list's back: the list is asked, and the record is
    // right again afterwards.
    gui::selectRows(files, {4, 5});
    state->list.selection.set(0, 1, true);
    EXPECT_EQ(selectedRows(files, state->list.selection), (std::vector<std::uint64_t>{4, 5}));
    EXPECT_EQ(state->list.selection.rows(), (std::vector<std::uint64_t>{4, 5}));
    state->list.selection.set(4, 4, false);
    state->list.selection.set(9, 9, true);  // as many rows, the wrong ones
    EXPECT_EQ(firstSelectedRow(files, state->list.selection), 4);
    EXPECT_EQ(selectedRows(files, state->list.selection), (std::vector<std::uint64_t>{4, 5}));
}

// Move to Recycle Bin, with the trash folder of this run (under Wine the Recycle Bin is
// $XDG_DATA_HOME/Trash; CTest sets it and names its Windows path in ORVANE_TEST_TRASH).
class RecycleTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        const char* folder = std::getenv("ORVANE_TEST_TRASH");
        if (!folder) GTEST_SKIP() << "no trash folder set for this run";
        trash = folder;
        fs::remove_all(trash);
        fs::create_directories(trash / "files");
        fs::create_directories(trash / "info");
        // Three copies of a picture, two of a song.
        for (const wchar_t* name : {L"p1.jpg", L"p2.jpg", L"p3.jpg"}) write(name, std::string(4000, 'p'));
        for (const wchar_t* name : {L"s1.mp3", L"s2.mp3"}) write(name, std::string(3000, 's'));
    }

    void write(const std::wstring& name, const std::string& content) {
        std::ofstream out(tree.root() / name, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }

    std::set<std::wstring> trashed() const {
        std::set<std::wstring> names;
        for (const auto& item : fs::directory_iterator(trash / "files")) names.insert(item.path().filename().wstring());
        return names;
    }

    void selectNamed(std::initializer_list<const wchar_t*> names) {
        const Texts shown = gui::column(list(), 0);
        for (int row : selectedRowsOf(list())) ListView_SetItemState(list(), row, 0, LVIS_SELECTED);
        for (const wchar_t* name : names)
            for (std::size_t row = 0; row < shown.size(); ++row)
                if (shown[row] == name) ListView_SetItemState(list(), static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    }

    // Opens the window and finds the copies: the list then shows the five of them.
    void analyse() {
        openWindowAndWaitForScan();
        sendCommand(window, IDM_DUP_EXACT);
        ASSERT_TRUE(gui::pumpUntil([&] { return !state->dup.dupRunning && !state->dup.dupResult.groups.empty(); }));
        ASSERT_EQ(state->dup.dupResult.groups.size(), 2u);
        seam.boxes.clear();
    }

    // "Move to Recycle Bin" answered Yes, and its worker's result taken in.
    void recycleAndWait() {
        seam.yesNoAnswer = IDYES;
        sendCommand(window, IDM_RECYCLE);
        ASSERT_TRUE(gui::pumpUntil([&] { return !state->recycle.running; }));
    }

    fs::path trash;
};

TEST_F(RecycleTest, TwoSelectedFilesGoToTheTrashAndLeaveTheListAndTheirGroups) {
    analyse();
    selectNamed({L"p2.jpg", L"s1.mp3"});
    recycleAndWait();
    ASSERT_EQ(seam.boxes.size(), 1u);  // the question, and nothing after it
    EXPECT_EQ(seam.boxes[0].text, L"Move 2 files to the Recycle Bin?");
    EXPECT_EQ(seam.boxes[0].title, L"Recycle");
    EXPECT_EQ(seam.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(seam.boxOwners[0], window);

    EXPECT_FALSE(fs::exists(tree.root() / L"p2.jpg"));
    EXPECT_FALSE(fs::exists(tree.root() / L"s1.mp3"));
    EXPECT_EQ(trashed(), (std::set<std::wstring>{L"p2.jpg", L"s1.mp3"}));
    const Texts names = gui::column(list(), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"p2.jpg"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"s1.mp3"), 0);
    for (const MediaEntry& entry : state->catalog.entries) {
        EXPECT_NE(entry.name(), L"p2.jpg");
        EXPECT_NE(entry.name(), L"s1.mp3");
    }
    // The song's group is down to one file and goes; the picture's keeps its other two.
    const DuplicateResult& result = state->dup.dupResult;
    ASSERT_EQ(result.groups.size(), 1u);
    ASSERT_EQ(result.groups[0].members.size(), 2u);
    for (std::uint64_t member : result.groups[0].members) {
        const std::wstring_view name = state->catalog.entries[member].name();
        EXPECT_TRUE(name == L"p1.jpg" || name == L"p3.jpg") << std::wstring(name);
    }
    EXPECT_EQ(result.reclaimableBytes, 4000u);

    // One selected file: the question names it.
    selectNamed({L"p3.jpg"});
    seam.yesNoAnswer = IDNO;
    sendCommand(window, IDM_RECYCLE);
    EXPECT_EQ(seam.boxes.back().text, L"Move file to the Recycle Bin?\np3.jpg");
}

TEST_F(RecycleTest, NoChangesNothing) {
    analyse();
    const ViewIndex before = state->viewIndex;
    selectNamed({L"p1.jpg", L"p2.jpg"});
    seam.yesNoAnswer = IDNO;
    sendCommand(window, IDM_RECYCLE);
    EXPECT_EQ(seam.boxes.size(), 1u);
    EXPECT_TRUE(fs::exists(tree.root() / L"p1.jpg"));
    EXPECT_TRUE(fs::exists(tree.root() / L"p2.jpg"));
    EXPECT_TRUE(trashed().empty());
    EXPECT_EQ(state->viewIndex, before);
    EXPECT_EQ(state->dup.dupResult.groups.size(), 2u);
}

TEST_F(RecycleTest, AFileHeldOpenStaysAndIsNamedWhileTheOtherGoes) {
    openWindowAndWaitForScan();
    const fs::path held = tree.root() / L"beta.mp3";
    HANDLE handle = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    selectNamed({L"alpha.jpg", L"beta.mp3"});
    recycleAndWait();
    CloseHandle(handle);

    EXPECT_TRUE(fs::exists(held));  // never deleted for good instead
    EXPECT_FALSE(fs::exists(tree.root() / L"alpha.jpg"));
    EXPECT_EQ(trashed(), (std::set<std::wstring>{L"alpha.jpg"}));
    ASSERT_EQ(seam.boxes.size(), 2u);
    EXPECT_EQ(seam.boxes[1].title, L"Recycle");
    EXPECT_EQ(seam.boxes[1].text.rfind(L"This file could not be moved to the Recycle Bin and is still there:\n\nbeta.mp3", 0), 0u);
    const Texts names = gui::column(list(), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"beta.mp3"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"alpha.jpg"), 0);
}

// The files go on a worker: the window answers meanwhile, the busy band counts them, a
// second request is turned away, and Cancel before the next batch leaves every file and
// row as it was, without a report.
TEST_F(RecycleTest, TheWindowAnswersWhileFilesGoAndCancelLeavesTheRest) {
    openWindowAndWaitForScan();
    std::unique_ptr<RecycleJob> held;
    const RecycleWorkerStarter saved = recycleWorkerStarter();
    recycleWorkerStarter() = [&](std::unique_ptr<RecycleJob> job) {
        held = std::move(job);
        return true;
    };
    selectNamed({L"p1.jpg", L"p2.jpg", L"s1.mp3"});
    seam.yesNoAnswer = IDYES;
    sendCommand(window, IDM_RECYCLE);
    recycleWorkerStarter() = saved;
    ASSERT_TRUE(held);
    EXPECT_TRUE(state->recycle.running);
    gui::pumpFor(300);
    EXPECT_TRUE(gui::shown(state->controls.busyLabel));
    const std::wstring label = gui::windowText(state->controls.busyLabel);
    EXPECT_EQ(label.rfind(L"Moving to the Recycle Bin... ", 0), 0u) << label;
    EXPECT_NE(label.find(L"  0 of 3 files"), std::wstring::npos) << label;
    HWND cancel = state->controls.cancelReclaimButton;
    ASSERT_TRUE(gui::shown(cancel));

    const Texts before = gui::column(list(), 0);
    EXPECT_EQ(std::count(before.begin(), before.end(), L"p2.jpg"), 1);
    const std::size_t boxes = seam.boxes.size();
    sendCommand(window, IDM_RECYCLE);
    ASSERT_EQ(seam.boxes.size(), boxes + 1);
    EXPECT_EQ(seam.boxes.back().text, L"Files are being moved to the Recycle Bin already.");
    EXPECT_EQ(seam.boxes.back().title, L"Recycle");

    SendMessageW(cancel, BM_CLICK, 0, 0);
    runRecycleWorker(std::move(held));
    ASSERT_TRUE(gui::pumpUntil([&] { return !state->recycle.running; }));
    EXPECT_EQ(seam.boxes.size(), boxes + 1);  // nothing to report
    EXPECT_FALSE(gui::shown(cancel));
    EXPECT_FALSE(gui::shown(state->controls.busyLabel));
    EXPECT_TRUE(trashed().empty());
    for (const wchar_t* name : {L"p1.jpg", L"p2.jpg", L"s1.mp3"}) EXPECT_TRUE(fs::exists(tree.root() / name));
    EXPECT_EQ(gui::column(list(), 0), before);
}

// More files than one shell call takes: every batch goes, and every row of them leaves.
TEST_F(RecycleTest, ManyFilesGoBatchAfterBatch) {
    const std::size_t count = 2 * kRecycleBatch + 5;
    std::set<std::wstring> names;
    for (std::size_t i = 0; i < count; ++i) {
        const std::wstring name = L"m" + std::to_wstring(1000 + i) + L".jpg";
        names.insert(name);
        write(name, "picture " + std::to_string(i));
    }
    openWindowAndWaitForScan();
    const Texts shown = gui::column(list(), 0);
    for (std::size_t row = 0; row < shown.size(); ++row)
        if (names.count(shown[row])) ListView_SetItemState(list(), static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    recycleAndWait();
    ASSERT_EQ(seam.boxes.size(), 1u);  // the question, and nothing after it
    EXPECT_EQ(seam.boxes[0].text, L"Move " + std::to_wstring(count) + L" files to the Recycle Bin?");
    EXPECT_EQ(trashed(), names);
    const Texts after = gui::column(list(), 0);
    EXPECT_EQ(after.size(), shown.size() - count);
    for (const std::wstring& name : after) EXPECT_EQ(names.count(name), 0u) << std::string(name.begin(), name.end());
    EXPECT_FALSE(gui::shown(state->controls.busyLabel));
}

}  // namespace
