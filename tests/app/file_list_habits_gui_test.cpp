// What a Windows file list is expected to do besides the designed columns and actions:
// the Modified column, the sort arrow in the header, finding a row by typing its name,
// copying the paths of several files, properties, and the files a drag offers.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/file_actions_win.h"
#include "app/ids.h"
#include "app/list_drag_win.h"
#include "app/refresh_view_win.h"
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

std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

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
    EXPECT_EQ(headerArrows(list()), (std::vector<int>{1, 0, 0, 0, 0, 0}));  // by name at start
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> arrows;
    };
    const Step steps[] = {
        {"Size", [&] { gui::clickColumn(window, list(), 3); }, {0, 0, 0, 1, 0, 0}},
        {"Size again", [&] { gui::clickColumn(window, list(), 3); }, {0, 0, 0, -1, 0, 0}},
        {"Name", [&] { gui::clickColumn(window, list(), 0); }, {1, 0, 0, 0, 0, 0}},
        {"Name again", [&] { gui::clickColumn(window, list(), 0); }, {-1, 0, 0, 0, 0, 0}},
        {"Modified", [&] { gui::clickColumn(window, list(), 5); }, {0, 0, 0, 0, 0, 1}},
        {"Action sorts by name", [&] { gui::clickColumn(window, list(), 4); }, {1, 0, 0, 0, 0, 0}},
        {"Top 200", [&] { sendCommand(window, IDM_TOP200); }, {0, 0, 0, -1, 0, 0}},
        {"preset Images only", [&] { gui::chooseComboItem(window, state->controls.presetCombo, 3); },
         {1, 0, 0, 0, 0, 0}},
        {"Type", [&] { gui::clickColumn(window, list(), 1); }, {0, 1, 0, 0, 0, 0}},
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
    EXPECT_EQ(clipboardText(), root + L"\\alpha.jpg\r\n" + root + L"\\beta.mp3\r\n" + root + L"\\gamma.MP4");

    gui::selectRows(list(), {2});
    sendCommand(window, IDM_COPY_PATH);
    EXPECT_EQ(clipboardText(), root + L"\\gamma.MP4");  // one file: its path alone
    EXPECT_TRUE(seam.boxes.empty());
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

}  // namespace
