#include "listview/list_view_win.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "duplicates/keep_marks.h"
#include "listview/list_cells.h"

namespace {

struct ColumnSpec {
    const wchar_t* title;
    int width;
};

constexpr ColumnSpec kColumns[] = {
    {L"Name", 320}, {L"Type", 80}, {L"Extension", 120}, {L"Size", 120}, {L"Action", 90},
};

// The row's image in the Icons view. The thumbnail pipeline fills this in with the
// cached thumbnail's image-list slot or the kind's default icon; until then no image.
int rowImage(const MediaEntry&) { return I_IMAGENONE; }

int clampedRowCount(std::size_t rows) { return static_cast<int>(std::min<std::size_t>(rows, INT_MAX)); }

}  // namespace

void setupListColumns(HWND list) {
    const DWORD styles = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    ListView_SetExtendedListViewStyleEx(list, styles, styles);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = kColumns[i].width;
        column.pszText = const_cast<wchar_t*>(kColumns[i].title);
        column.iSubItem = i;
        ListView_InsertColumn(list, i, &column);
    }
}

void setListViewMode(HWND list, bool iconView) {
    LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | (iconView ? LVS_ICON : LVS_REPORT);
    SetWindowLongPtrW(list, GWL_STYLE, style);
    SetWindowPos(list, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ListView_SetView(list, iconView ? LV_VIEW_ICON : LV_VIEW_DETAILS);
}

void showListRows(HWND list, std::size_t rows) {
    const int count = clampedRowCount(rows);
    ListView_SetItemCountEx(list, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // Every row on screen is asked for again with one invalidation of the client area
    // (without erasing, so nothing flickers); invalidating row by row cost a call per
    // row, seconds for a large view under Wine.
    InvalidateRect(list, nullptr, FALSE);
}

void fillDisplayInfo(NMLVDISPINFOW* info, const std::vector<MediaEntry>& entries, const ViewIndex& viewIndex,
                     const DuplicateState& dup, std::wstring& textBuffer) {
    LVITEMW& item = info->item;
    if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= viewIndex.size()) return;
    const std::uint64_t entryIndex = viewIndex[static_cast<std::size_t>(item.iItem)];
    if (entryIndex >= entries.size()) return;
    const MediaEntry& entry = entries[static_cast<std::size_t>(entryIndex)];

    if (item.mask & LVIF_PARAM) item.lParam = static_cast<LPARAM>(entryIndex);
    if (item.mask & LVIF_IMAGE) item.iImage = rowImage(entry);
    if (item.mask & LVIF_TEXT) {
        // The control reads the text from our buffer instead of copying into its own.
        textBuffer = cellText(entry, item.iSubItem, entryActionText(dup, entryIndex));
        item.pszText = textBuffer.data();
    }
}
