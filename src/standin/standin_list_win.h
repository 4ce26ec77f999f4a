#pragma once
// TEMPORARY stand-in for the file list functions of the list presentation
// branch (listview/list_view_win.h). Deleted once that branch is merged.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_state.h"
#include "view/view_index.h"

void setupListColumns(HWND list);
void setListViewMode(HWND list, bool iconView);
void fillDisplayInfo(NMLVDISPINFOW* info, const std::vector<MediaEntry>& entries, const ViewIndex& viewIndex,
                     const DuplicateState& dupState, std::wstring& buffer);
// Column 1, 2, 3 sort by the same column number; the others by name.
SortColumn sortColumnForHeader(int column);
