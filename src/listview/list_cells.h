#pragma once
// What the file list shows in each column, and which sort each column header selects.
#include <string>

#include "catalog/media_entry.h"
#include "view/view_index.h"

// Column indices of the file list.
enum FileListColumn : int { ColumnName = 0, ColumnType = 1, ColumnExtension = 2, ColumnSize = 3, ColumnAction = 4 };

// The text of one cell: name, kind name, extension, formatted size, or the action text
// (null counts as empty). Sub-items outside 1 to 4 show the name.
std::wstring cellText(const MediaEntry& entry, int column, const wchar_t* actionText);

// The sort a click on a column header selects: Type, Extension or Size for columns 1 to 3,
// Name for every other column (the Action column included).
SortColumn sortColumnForHeader(int column);
