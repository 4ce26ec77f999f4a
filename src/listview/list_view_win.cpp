#include "listview/list_view_win.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "common/gdi_owner_win.h"
#include "common/window_visibility_win.h"
#include "duplicates/keep_marks.h"
#include "listview/list_cells.h"

namespace {

struct ColumnSpec {
    const wchar_t* title;
    int width;
};

constexpr ColumnSpec kColumns[] = {
    {L"Name", 320}, {L"Type", 80},       {L"Extension", 120}, {L"Size", 120}, {L"Action", 90},
    {L"Modified", 130}, {L"Dimensions", 110}, {L"Length", 70}, {L"Taken", 130},
};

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

void showSortArrow(HWND list, int column, bool ascending) {
    HWND header = ListView_GetHeader(list);
    if (!header) return;
    const int count = Header_GetItemCount(header);
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!Header_GetItem(header, i, &item)) continue;
        int wanted = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column) wanted |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        // Set only when it changes: each set repaints the header.
        if (wanted == item.fmt) continue;
        item.fmt = wanted;
        Header_SetItem(header, i, &item);
    }
}

void settleListMetrics(HWND list) {
    // The list works out its row height and scroll range the first time it paints a
    // row, and updates (and draws) its scroll bars right there, inside that paint. Doing
    // it once now, into a memory device context while the window is not yet shown,
    // keeps that work out of the first paint of a scan's rows. Rows asked for now are
    // outside the (empty) view and left unanswered. The bitmap is declared first so that
    // it outlives the context it is selected into.
    UniqueGdiObject<HBITMAP> bitmap;
    UniqueMemoryDc memory(CreateCompatibleDC(nullptr));
    if (!memory) return;
    bitmap = UniqueGdiObject<HBITMAP>(CreateCompatibleBitmap(memory.get(), 1, 1));
    if (bitmap) SelectObject(memory.get(), bitmap.get());
    ListView_SetItemCountEx(list, 1, LVSICF_NOSCROLL);
    SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT);
    ListView_SetItemCountEx(list, 0, LVSICF_NOSCROLL);
}

namespace {

bool inIconView(HWND list) { return (GetWindowLongPtrW(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON; }

}  // namespace

void setListViewMode(HWND list, bool iconView, int dpi) {
    const IconSpacing spacing = iconSpacingForDpi(dpi);
    // The switch lays out every row the list has for the new view: a third of a second
    // for 1,800 rows under Wine, inside the one message. Without rows it costs nothing;
    // the caller gives the rows back (showListRows), laid out once in the new view.
    // Emptying the list and changing its style each update its scroll bars (and show or
    // hide its header), drawn on the spot: 25 ms under Wine. Undrawn, the switch is drawn
    // once, by the next paint.
    changeUndrawn(list, [&] {
        if (inIconView(list) != iconView) ListView_SetItemCountEx(list, 0, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        // The cell size is set before the switch, so that the items are laid out in it.
        if (iconView) ListView_SetIconSpacing(list, spacing.x, spacing.y);
        LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
        style = (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | (iconView ? LVS_ICON : LVS_REPORT);
        SetWindowLongPtrW(list, GWL_STYLE, style);
        ListView_SetView(list, iconView ? LV_VIEW_ICON : LV_VIEW_DETAILS);
        if (iconView) setIconSpacingForDpi(list, dpi);
    });
}

void setIconSpacingForDpi(HWND list, int dpi) {
    if (!inIconView(list)) return;
    const IconSpacing spacing = iconSpacingForDpi(dpi);
    ListView_SetIconSpacing(list, spacing.x, spacing.y);
    arrangeIcons(list);
}

VisibleWindow listVisibleWindow(HWND list, bool iconView) {
    if (!iconView) {
        const LRESULT top = SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
        return visibleWindowOf(top, SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    }
    RECT client{};
    GetClientRect(list, &client);
    // How far the view is scrolled down, in pixels: the scroll position, which means the
    // same everywhere (the origin's sign differs between list controls).
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_POS;
    if (!GetScrollInfo(list, SB_VERT, &scroll)) scroll.nPos = 0;
    const DWORD spacing = ListView_GetItemSpacing(list, FALSE);
    IconGridView view;
    view.originY = scroll.nPos;
    view.clientWidth = client.right - client.left;
    view.clientHeight = client.bottom - client.top;
    view.spacingX = LOWORD(spacing);
    view.spacingY = HIWORD(spacing);
    const TopAndPage sight = iconGridTopAndPage(view);
    return visibleWindowOf(sight.top, sight.perPage);
}

void showListRows(HWND list, std::size_t rows) {
    const int count = clampedRowCount(rows);
    // A new row count makes the list update its scroll bars, and the system draws a
    // scroll bar on the spot each time one is set: four themed draws per count, tens of
    // milliseconds under Wine, all inside the message that rebuilt the view. With the
    // window marked not visible (what the default WM_SETREDRAW does, without the list's
    // own handling of it) the list still updates its scroll state but nothing is drawn;
    // drawListFrame draws the scroll bars afterwards.
    HWND header = ListView_GetHeader(list);
    const bool headerWaiting = header && GetUpdateRect(header, nullptr, FALSE);
    DefWindowProcW(list, WM_SETREDRAW, FALSE, 0);
    ListView_SetItemCountEx(list, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // In the Icons view every item gets its cell in the grid again: some list controls
    // place only the items that existed when the view was switched.
    arrangeIcons(list);
    DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);
    // Every row on screen is asked for again with one invalidation of the client area
    // (without erasing, so nothing flickers); invalidating row by row cost a call per
    // row, seconds for a large view under Wine. Hiding the list may have dropped a
    // header change waiting to be painted (a new sort arrow): it is asked for again.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    if (headerWaiting) InvalidateRect(header, nullptr, TRUE);
}

void arrangeIcons(HWND list) {
    if (!inIconView(list)) return;
    // With the list's own drawing switched off, moving an item only records its cell;
    // otherwise every move measures the item's label twice to invalidate its old and new
    // places, about 50 microseconds an item under Wine. Switching drawing on again may
    // mark the window visible: a caller that had it hidden gets it hidden again.
    const bool hidden = !markedVisible(list);
    changeWithoutRowRedraws(list, [list] { ListView_Arrange(list, LVA_DEFAULT); });
    if (hidden) DefWindowProcW(list, WM_SETREDRAW, FALSE, 0);
    // Setting the count again lets the scroll range cover the arranged grid.
    const int count = ListView_GetItemCount(list);
    ListView_SetItemCountEx(list, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void showListQuietly(HWND list) {
    if (markedVisible(list)) return;
    // The default WM_SETREDRAW marks the window visible and draws nothing.
    DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void drawListFrame(HWND list) {
    // The frame is painted now, on its own; the rows wait for the list's next paint.
    RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASENOW | RDW_NOCHILDREN);
}

namespace {

// Some list controls find the first selected row by looking at every row before it:
// tens of milliseconds deep in a list of a million rows. A single selected row is
// nearly always the focused one, which the list knows without looking.
int firstOfSelected(HWND list, LRESULT selectedCount) {
    if (selectedCount <= 0) return -1;
    if (selectedCount == 1) {
        const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED | LVNI_SELECTED);
        if (focused >= 0) return focused;
    }
    return ListView_GetNextItem(list, -1, LVNI_SELECTED);
}

bool selectionFlipped(UINT oldState, UINT newState) { return ((oldState ^ newState) & LVIS_SELECTED) != 0; }

bool rowSelected(HWND list, std::uint64_t row) {
    return row <= INT_MAX && (ListView_GetItemState(list, static_cast<int>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// Whether the record of the selection agrees with the list: as many rows as the list
// counts, its first and last row selected there. Rows past the list's end left it with
// them. A change the list did not report shows here, and the list is asked instead.
bool recordAgrees(HWND list, SelectedRanges& selection) {
    selection.trim(static_cast<std::uint64_t>(std::max(ListView_GetItemCount(list), 0)));
    const LRESULT count = SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) != selection.count()) return false;
    return selection.empty() || (rowSelected(list, selection.first()) && rowSelected(list, selection.last()));
}

// The list asked row by row: from the first selected row on, and no further than the
// last one (the list knows how many there are), rather than to the end of the list.
std::vector<std::uint64_t> askSelectedRows(HWND list) {
    std::vector<std::uint64_t> rows;
    const LRESULT count = SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0);
    for (int row = firstOfSelected(list, count);
         row >= 0 && rows.size() < static_cast<std::size_t>(count);
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        rows.push_back(static_cast<std::uint64_t>(row));
    return rows;
}

}  // namespace

bool noteSelectionChange(SelectedRanges& selection, HWND list, const NMLISTVIEW& change) {
    if (!(change.uChanged & LVIF_STATE) || !selectionFlipped(change.uOldState, change.uNewState)) return false;
    const bool selected = (change.uNewState & LVIS_SELECTED) != 0;
    if (change.iItem < 0)
        selection.setAll(static_cast<std::uint64_t>(std::max(ListView_GetItemCount(list), 0)), selected);
    else
        selection.set(static_cast<std::uint64_t>(change.iItem), static_cast<std::uint64_t>(change.iItem), selected);
    return true;
}

bool noteSelectionChange(SelectedRanges& selection, const NMLVODSTATECHANGE& change) {
    if (!selectionFlipped(change.uOldState, change.uNewState) || change.iFrom < 0 || change.iTo < change.iFrom)
        return false;
    selection.set(static_cast<std::uint64_t>(change.iFrom), static_cast<std::uint64_t>(change.iTo),
                  (change.uNewState & LVIS_SELECTED) != 0);
    return true;
}

int firstSelectedRow(HWND list, SelectedRanges& selection) {
    if (!list) return -1;
    if (recordAgrees(list, selection))
        return selection.empty() ? -1 : static_cast<int>(std::min<std::uint64_t>(selection.first(), INT_MAX));
    return firstOfSelected(list, SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
}

std::vector<std::uint64_t> selectedRows(HWND list, SelectedRanges& selection) {
    if (!list) return {};
    if (recordAgrees(list, selection)) return selection.rows();
    std::vector<std::uint64_t> rows = askSelectedRows(list);
    selection.assign(rows);  // the record starts again from what the list said
    return rows;
}

void fillDisplayInfo(NMLVDISPINFOW* info, const std::vector<MediaEntry>& entries, const DetailsStore& details,
                     const ViewIndex& viewIndex, const DuplicateState& dup, std::wstring& textBuffer,
                     const RowImageFunction& rowImage) {
    LVITEMW& item = info->item;
    if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= viewIndex.size()) return;
    const std::uint64_t entryIndex = viewIndex[static_cast<std::size_t>(item.iItem)];
    if (entryIndex >= entries.size()) return;
    const MediaEntry& entry = entries[static_cast<std::size_t>(entryIndex)];

    if (item.mask & LVIF_PARAM) item.lParam = static_cast<LPARAM>(entryIndex);
    if (item.mask & LVIF_IMAGE) item.iImage = rowImage ? rowImage(entry) : I_IMAGENONE;
    if (item.mask & LVIF_TEXT) {
        // The control reads the text from our buffer instead of copying into its own.
        textBuffer = cellText(entry, item.iSubItem, entryActionText(dup, entryIndex), details.at(entryIndex));
        item.pszText = textBuffer.data();
    }
}
