// The file list glue against a real owner-data list-view control.
#include "listview/list_view_win.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dpi.h"

namespace {

// What the parent window answers display requests from.
struct ListData {
    std::vector<MediaEntry> entries;
    // Maps rows to entries: row r shows entries[viewIndex[r]].
    ViewIndex viewIndex;
    DetailsStore details;
    DuplicateState dup;
    // Holds the text a reply points at, so it has to outlive the call that filled it.
    std::wstring textBuffer;
};

// The window procedure is a plain function without access to the fixture, so it finds the data
// here. While this is null, requests go to the default procedure.
ListData* g_data = nullptr;

// An owner-data list stores no item texts. It asks its parent for each one with LVN_GETDISPINFOW,
// sent inside WM_NOTIFY, and reads the answer from the same structure once this returns.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && g_data) {
        // Every notification structure starts with an NMHDR, so the code can be read before the
        // larger type is known.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == LVN_GETDISPINFOW) {
            fillDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(lParam), g_data->entries, g_data->details, g_data->viewIndex,
                            g_data->dup, g_data->textBuffer);
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

MediaEntry entry(const wchar_t* name, std::uint64_t size, MediaKind kind) {
    return MediaEntry{std::wstring(L"C:\\Media\\") + name, size, 0, kind};
}

// Each test runs on a fixture object of its own, with new windows and fresh data. If an assertion
// in SetUp fails, the test body is skipped but TearDown still runs, hence its check for a null
// parent.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers the list-view window class; without it, creating the list below could fail.
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ParentProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"OrvaneListTestParent";
        RegisterClassW(&windowClass);  // a second registration fails harmlessly
        parent_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 900, 600, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(parent_, nullptr);
        // LVS_OWNERDATA has to be given at creation. The parent is created without WS_VISIBLE, so
        // the list does not appear on screen until a test shows the parent.
        list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 0, 0, 800, 500,
                                parent_, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(list_, nullptr);

        data_.entries = {entry(L"b.mp4", 1048576, MediaKind::Video), entry(L"a.jpg", 1024, MediaKind::Image),
                         entry(L"c.wav", 10, MediaKind::Audio)};
        // Deliberately not the identity: row 0 shows entry 1 (a.jpg) and row 1 shows entry 0
        // (b.mp4), so code that mixes up rows and entries fails.
        data_.viewIndex = {1, 0, 2};
        g_data = &data_;
    }
    void TearDown() override {
        // Cleared before the window goes, since destroying it still sends messages through
        // ParentProc. The list is a child and is destroyed with its parent.
        g_data = nullptr;
        if (parent_) DestroyWindow(parent_);
    }

    // Reads a cell the long way round: the control is asked for the text and in turn asks
    // ParentProc. The starting text tells a cell that was never written from one that is really
    // empty.
    std::wstring cell(int row, int column) {
        wchar_t text[256] = L"untouched";
        ListView_GetItemText(list_, row, column, text, 256);
        return text;
    }

    HWND parent_ = nullptr;
    HWND list_ = nullptr;
    ListData data_;
};

TEST_F(FileListTest, ColumnsAndExtendedStyles) {
    setupListColumns(list_);
    const DWORD styles = ListView_GetExtendedListViewStyle(list_);
    // Only these three bits are compared, so other extended styles may be set as well.
    EXPECT_EQ(styles & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER),
              DWORD(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER));

    const std::wstring titles[] = {L"Name",     L"Type",       L"Extension", L"Size", L"Action",
                                   L"Modified", L"Dimensions", L"Length",    L"Taken"};
    const int widths[] = {320, 80, 120, 120, 90, 130, 110, 70, 130};
    HWND header = ListView_GetHeader(list_);
    ASSERT_EQ(Header_GetItemCount(header), 9);
    for (int i = 0; i < 9; ++i) {
        wchar_t text[64] = {};
        LVCOLUMNW column{};
        // The control fills in only the fields named in the mask, and copies the title into the
        // buffer given here.
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(ListView_GetColumn(list_, i, &column));
        EXPECT_EQ(text, titles[i]);
        EXPECT_EQ(column.cx, widths[i]);
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
        // The sub-item number is what a display request carries as its column, so it must equal
        // the column's position.
        EXPECT_EQ(column.iSubItem, i);
    }
}

TEST_F(FileListTest, ViewModeSwitchesStyleAndView) {
    setupListColumns(list_);
    setListViewMode(list_, true, kBaseDpi);
    // Both the type bits of the window style and the view the control itself reports are checked,
    // in each direction.
    EXPECT_EQ(GetWindowLongPtrW(list_, GWL_STYLE) & LVS_TYPEMASK, LVS_ICON);
    EXPECT_EQ(ListView_GetView(list_), DWORD(LV_VIEW_ICON));
    EXPECT_NE(GetWindowLongPtrW(list_, GWL_STYLE) & LVS_OWNERDATA, 0) << "other style bits stay";
    setListViewMode(list_, false, kBaseDpi);
    EXPECT_EQ(GetWindowLongPtrW(list_, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_EQ(ListView_GetView(list_), DWORD(LV_VIEW_DETAILS));
}

TEST_F(FileListTest, IconCellsScaleWithTheDpi) {
    setupListColumns(list_);
    const struct {
        int dpi;
        // The cell is 100 by 104 at 96 DPI and grows in proportion: 144 / 96 = 1.5 gives 150 by
        // 156, and 192 / 96 = 2 gives 200 by 208.
        int x, y;
    } cases[] = {{96, 100, 104}, {144, 150, 156}, {192, 200, 208}};
    for (const auto& c : cases) {
        setListViewMode(list_, true, c.dpi);
        // FALSE asks for the spacing of the Icons view, not of small icons. The width is in the
        // low word and the height in the high word.
        const DWORD spacing = ListView_GetItemSpacing(list_, FALSE);
        EXPECT_EQ(LOWORD(spacing), c.x) << c.dpi;
        EXPECT_EQ(HIWORD(spacing), c.y) << c.dpi;
        // Back to the details view, so that the next DPI enters the Icons view anew.
        setListViewMode(list_, false, c.dpi);
    }
    // A new DPI while the Icons view shows: the cells follow.
    setListViewMode(list_, true, 96);
    setIconSpacingForDpi(list_, 192);
    EXPECT_EQ(LOWORD(ListView_GetItemSpacing(list_, FALSE)), 200);
}

TEST_F(FileListTest, TheControlReadsRowsThroughDisplayRequests) {
    setupListColumns(list_);
    // The sets hold entry numbers, not rows: entry 1 is row 0, which reads KEEP, and entry 0 is
    // row 1, which reads DELETE.
    data_.dup.keepEntries = {1};
    data_.dup.deleteEntries = {0};
    showListRows(list_, data_.viewIndex.size());
    ASSERT_EQ(ListView_GetItemCount(list_), 3);

    EXPECT_EQ(cell(0, 0), L"a.jpg");
    EXPECT_EQ(cell(0, 1), L"Image");
    EXPECT_EQ(cell(0, 2), L".jpg");
    EXPECT_EQ(cell(0, 3), L"1.0 KB");
    EXPECT_EQ(cell(0, 4), L"KEEP");
    EXPECT_EQ(cell(1, 0), L"b.mp4");
    EXPECT_EQ(cell(1, 3), L"1.0 MB");
    EXPECT_EQ(cell(1, 4), L"DELETE");
    EXPECT_EQ(cell(2, 4), L"");  // in neither set

    showListRows(list_, 0);
    EXPECT_EQ(ListView_GetItemCount(list_), 0);
}

TEST_F(FileListTest, RequestsOutsideTheViewAreLeftUnanswered) {
    // Rows -1, 3 and 100 fall outside the three-row index, while row 1 is inside it but leads to
    // entry 7 of only three. fillDisplayInfo is called directly, without the control.
    data_.viewIndex = {0, 7, 2};  // row 1 names an entry that does not exist
    wchar_t controlBuffer[32] = L"before";
    for (int row : {-1, 1, 3, 100}) {
        NMLVDISPINFOW info{};
        info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        info.item.iItem = row;
        info.item.pszText = controlBuffer;
        info.item.cchTextMax = 32;
        // Marker values: any write to the request would show up as a change.
        info.item.lParam = 12345;
        info.item.iImage = 77;
        fillDisplayInfo(&info, data_.entries, data_.details, data_.viewIndex, data_.dup, data_.textBuffer);
        EXPECT_EQ(info.item.pszText, controlBuffer) << row;
        EXPECT_EQ(info.item.lParam, 12345) << row;
        EXPECT_EQ(info.item.iImage, 77) << row;
    }
    // The pointer checks above would miss text written into the buffer itself.
    EXPECT_STREQ(controlBuffer, L"before");

    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = 0;
    info.item.iSubItem = 2;
    fillDisplayInfo(&info, data_.entries, data_.details, data_.viewIndex, data_.dup, data_.textBuffer);
    EXPECT_EQ(info.item.pszText, data_.textBuffer.data()) << "text points at the list's own buffer";
    EXPECT_STREQ(info.item.pszText, L".mp4");
    EXPECT_EQ(info.item.lParam, 0) << "the item parameter is the entry index";
    // The same request is used again for another row, and its text and parameter must be replaced.
    info.item.iItem = 2;
    info.item.iSubItem = 0;
    fillDisplayInfo(&info, data_.entries, data_.details, data_.viewIndex, data_.dup, data_.textBuffer);
    EXPECT_EQ(info.item.lParam, 2);
    EXPECT_STREQ(info.item.pszText, L"c.wav");
}

// A new row count is shown without drawing on the spot: the list must come out of it
// visible, with a scroll range for the new rows, its rows waiting to be painted, and a
// header change that was waiting (a sort arrow) still waiting.
TEST_F(FileListTest, ANewRowCountLeavesTheListVisibleWithItsScrollRangeAndPendingPaints) {
    setupListColumns(list_);
    // The first three entries stay as SetUp made them; only the added ones are x.jpg.
    data_.entries.resize(2000, entry(L"x.jpg", 1, MediaKind::Image));
    data_.viewIndex.clear();
    // Here row and entry numbers are the same, which the check of the last row relies on.
    for (std::uint64_t i = 0; i < 2000; ++i) data_.viewIndex.push_back(i);
    // A window under a hidden parent does not count as visible and gathers no area to paint, so
    // the parent has to be shown first.
    ShowWindow(parent_, SW_SHOWNOACTIVATE);
    UpdateWindow(parent_);

    HWND header = ListView_GetHeader(list_);
    ASSERT_NE(header, nullptr);
    HDITEMW arrow{};
    arrow.mask = HDI_FORMAT;
    arrow.fmt = HDF_STRING | HDF_LEFT | HDF_SORTUP;
    Header_SetItem(header, 3, &arrow);
    // GetUpdateRect only looks: the area stays pending, so it can be asked again after each new
    // count.
    ASSERT_TRUE(GetUpdateRect(header, nullptr, FALSE)) << "the header waits to paint its arrow";

    // Many rows, then few enough to need no scrolling, then many again, so the scroll range has to
    // shrink and come back.
    for (std::size_t rows : {std::size_t{2000}, std::size_t{3}, std::size_t{1500}}) {
        showListRows(list_, rows);
        EXPECT_EQ(ListView_GetItemCount(list_), static_cast<int>(rows));
        EXPECT_TRUE(IsWindowVisible(list_)) << rows;
        EXPECT_TRUE(GetUpdateRect(list_, nullptr, FALSE)) << "the rows wait to be painted: " << rows;
        EXPECT_TRUE(GetUpdateRect(header, nullptr, FALSE)) << "the arrow still waits: " << rows;
        SCROLLINFO scroll{};
        scroll.cbSize = sizeof(scroll);
        scroll.fMask = SIF_RANGE | SIF_PAGE;
        const bool bar = GetScrollInfo(list_, SB_VERT, &scroll);
        // Over 100 rows cannot fit a list 500 pixels high. The range counts from 0, so 1500 rows
        // end at 1499.
        if (rows > 100) {
            ASSERT_TRUE(bar) << rows;
            EXPECT_EQ(scroll.nMax, static_cast<int>(rows) - 1) << "the scroll range follows the rows";
        } else {
            // Scrolling is possible only when the last position reaches the page size. Three rows
            // end at 2, so a page of three or more shows them all; having no scroll bar at all
            // passes too.
            EXPECT_FALSE(bar && scroll.nMax >= static_cast<int>(scroll.nPage)) << "no scrolling for 3 rows";
        }
        drawListFrame(list_);
        EXPECT_EQ(cell(static_cast<int>(rows) - 1, 0), data_.entries[rows - 1].name());
    }
    UpdateWindow(parent_);
    EXPECT_FALSE(GetUpdateRect(list_, nullptr, FALSE)) << "one paint shows the rows";
}

// Working out the row metrics before the window is shown leaves the list empty.
TEST_F(FileListTest, SettlingTheMetricsLeavesTheListEmpty) {
    setupListColumns(list_);
    settleListMetrics(list_);
    EXPECT_EQ(ListView_GetItemCount(list_), 0);
    // The list must still take rows normally after the metrics were settled.
    showListRows(list_, data_.viewIndex.size());
    EXPECT_EQ(cell(0, 0), L"a.jpg");
}

}  // namespace

// The lowest selected row, whether the focus is on it, elsewhere, or on a higher
// selected row; the same rows in selectedRows.
TEST_F(FileListTest, TheFirstSelectedRowIsTheLowestWhereverTheFocusIs) {
    // The control keeps selection and focus itself, so 1000 rows will do here although the data
    // has only three.
    ListView_SetItemCountEx(list_, 1000, LVSICF_NOINVALIDATEALL);
    const struct {
        std::vector<int> selected;
        int focused;
        int first;
    } cases[] = {
        {{}, 7, -1},
        {{700}, 700, 700},
        {{700}, 3, 700},
        {{40, 900}, 900, 40},
        {{5, 6, 999}, 6, 5},
    };
    for (const auto& c : cases) {
        // Index -1 addresses all rows, which clears what the previous case left behind.
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int row : c.selected) ListView_SetItemState(list_, row, LVIS_SELECTED, LVIS_SELECTED);
        // The mask names the focus bit alone, so focusing a row neither selects nor deselects it.
        ListView_SetItemState(list_, c.focused, LVIS_FOCUSED, LVIS_FOCUSED);
        // A record that heard none of it: the list is asked.
        SelectedRanges unheard;
        // Rows that no case selects: an answer taken from this record instead of the list would be
        // wrong.
        unheard.set(1, 2, true);
        EXPECT_EQ(firstSelectedRow(list_, unheard), c.first) << c.focused;
        const std::vector<std::uint64_t> rows = selectedRows(list_, unheard);
        // The cases list their rows in ascending order, and selectedRows must return them in that
        // order.
        EXPECT_EQ(rows, std::vector<std::uint64_t>(c.selected.begin(), c.selected.end())) << c.focused;
    }
}
