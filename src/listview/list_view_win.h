#pragma once
// The owner-data file list control: its columns, its view mode, its row count and the
// answers to its display requests.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "catalog/details_store.h"
#include "catalog/media_entry.h"
#include "duplicates/duplicate_state.h"
#include "listview/render_pass.h"
#include "listview/selected_ranges.h"
#include "view/view_index.h"

// Grid lines, full-row selection, double buffering, and the six columns
// "Name" 320, "Type" 80, "Extension" 120, "Size" 120, "Action" 90, "Modified" 130, left-aligned.
void setupListColumns(HWND list);

// The header of column shows the arrow of the direction (up when ascending), every other
// header none.
void showSortArrow(HWND list, int column, bool ascending);

// Has the list work out its row metrics before it is first shown; call once, after
// setupListColumns and the font, while the window is hidden.
void settleListMetrics(HWND list);

// Icon view (cells of kIconSpacing scaled for dpi) when iconView, else report (Details) view.
// A switch leaves the list without rows: the caller sets them again with showListRows.
void setListViewMode(HWND list, bool iconView, int dpi);
// In the Icons view, cells for another DPI with every row laid out in them again.
void setIconSpacingForDpi(HWND list, int dpi);

// The rows in sight: from the list's top index and count per page in Details view, from
// its icon grid in the Icons view (where the control reports the whole list as one page).
VisibleWindow listVisibleWindow(HWND list, bool iconView);

// Gives the list rows rows, keeping its scroll position, and has the rows on screen
// asked for again. The scroll bars are updated but not drawn: drawListFrame draws them,
// from a message of its own so that neither this call nor the list's paint carries the
// cost.
void showListRows(HWND list, std::size_t rows);

// Runs change on the list with its per-row redraws switched off, then redraws the list
// once: a change of many rows (their selection, their places in the grid) otherwise
// invalidates each row on its own, a call into the window system per row (a minute for
// 700,000 rows under Wine).
template <class Change>
void changeWithoutRowRedraws(HWND list, Change change) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    change();
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

// In the Icons view, lays every row out in the grid again (after a new size: some list
// controls keep the old grid otherwise). Nothing in Details view.
void arrangeIcons(HWND list);

// Shows a hidden list without drawing its frame and scroll bars on the spot (the show
// itself would, a themed draw under Wine); they are drawn with its next paint.
void showListQuietly(HWND list);

// Draws the list's frame and scroll bars now.
void drawListFrame(HWND list);

// The image-list slot a row's entry shows in the Icons view.
using RowImageFunction = std::function<int(const MediaEntry&)>;

// Keeps the record of the file list's selection in step with what the list reports:
// LVN_ITEMCHANGED (one row, or every row when iItem is -1) and LVN_ODSTATECHANGED (a range
// of rows). True when the report changed which rows are selected.
bool noteSelectionChange(SelectedRanges& selection, HWND list, const NMLISTVIEW& change);
bool noteSelectionChange(SelectedRanges& selection, const NMLVODSTATECHANGE& change);

// The rows selected in the list, in ascending order, and its lowest selected row (-1 for
// none): from the record when it agrees with the list (the same count, its first and last
// rows selected there), else asked of the list row by row, which also sets the record
// right again.
std::vector<std::uint64_t> selectedRows(HWND list, SelectedRanges& selection);
int firstSelectedRow(HWND list, SelectedRanges& selection);

// Answers LVN_GETDISPINFOW for the file list. Rows outside the view, or rows whose entry
// is outside entries, are left unanswered. The item parameter is the entry index; the
// image comes from rowImage (none without it); text points into textBuffer, which must
// stay untouched until the next request.
void fillDisplayInfo(NMLVDISPINFOW* info, const std::vector<MediaEntry>& entries, const DetailsStore& details,
                     const ViewIndex& viewIndex, const DuplicateState& dup, std::wstring& textBuffer,
                     const RowImageFunction& rowImage = {});
