// TEMPORARY stand-in for the file list functions; see standin_list_win.h.
#include "standin/standin_list_win.h"

#include "duplicates/keep_marks.h"
#include "listview/format_size.h"

void setupListColumns(HWND list) {
    // A mask of 0 makes the call replace all extended styles, not just add these three.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    const wchar_t* titles[] = {L"Name", L"Type", L"Extension", L"Size", L"Action"};
    const int widths[] = {320, 80, 120, 120, 90};
    for (int i = 0; i < 5; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.cx = widths[i];
        // pszText is not const because the same structure also serves for reading columns;
        // inserting does not write to it.
        column.pszText = const_cast<wchar_t*>(titles[i]);
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

void setListViewMode(HWND list, bool iconView) {
    LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    // The view types are values within a mask, not separate flags, and LVS_ICON is 0, so the old
    // type must be cleared before the new one is set.
    style = (style & ~LVS_TYPEMASK) | (iconView ? LVS_ICON : LVS_REPORT);
    SetWindowLongPtrW(list, GWL_STYLE, style);
    // SWP_FRAMECHANGED has the window apply the changed style to its frame; the other flags leave
    // position, size, order and activation alone.
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SendMessageW(list, LVM_SETVIEW, iconView ? LV_VIEW_ICON : LV_VIEW_DETAILS, 0);
}

// Answers for a row by mapping it through viewIndex to an entry. A row or position out of range
// returns early and leaves the item untouched.
void fillDisplayInfo(NMLVDISPINFOW* info, const std::vector<MediaEntry>& entries, const ViewIndex& viewIndex,
                     const DuplicateState& dup, std::wstring& buffer) {
    LVITEMW& item = info->item;
    if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= viewIndex.size()) return;
    // From here on the entry's position counts, not the row: if row 2 maps to 17, lParam and the
    // action text are those of entry 17.
    std::uint64_t position = viewIndex[static_cast<std::size_t>(item.iItem)];
    if (position >= entries.size()) return;
    const MediaEntry& e = entries[position];
    if (item.mask & LVIF_PARAM) item.lParam = static_cast<LPARAM>(position);
    if (!(item.mask & LVIF_TEXT)) return;
    switch (item.iSubItem) {
    case 1: buffer = mediaKindName(e.kind); break;
    case 2: buffer = entryExtension(e); break;
    case 3: buffer = formatSize(e.size); break;
    case 4:
        buffer = entryActionText(dup, position);
        break;
    // Column 0 and unknown columns show the name.
    default: buffer = e.name; break;
    }
    // The item receives a pointer into buffer, which is why the caller supplies it: a local string
    // would be gone on return.
    item.pszText = buffer.data();
}

SortColumn sortColumnForHeader(int column) {
    // The cast relies on SortColumn values 1 to 3 matching the column order in setupListColumns;
    // Action, column 4, falls back to Name.
    if (column >= 1 && column <= 3) return static_cast<SortColumn>(column);
    return SortColumn::Name;
}
