#pragma once
// What the file list shows in each column, and which sort each column header selects.
#include <cstdint>
#include <string>

#include "catalog/media_details.h"
#include "catalog/media_entry.h"
#include "view/column_texts.h"
#include "view/view_index.h"

// Column indices of the file list.
enum FileListColumn : int {
    ColumnName = 0, ColumnType = 1, ColumnExtension = 2, ColumnSize = 3, ColumnAction = 4, ColumnModified = 5,
    ColumnDimensions = 6, ColumnLength = 7, ColumnTaken = 8
};

// The text of one cell: name, kind name, extension, formatted size, the action text (null
// counts as empty), the last-write time, or what the headers said (details). Sub-items
// outside 1 to 8 show the name.
std::wstring cellText(const MediaEntry& entry, int column, const wchar_t* actionText,
                      const MediaDetails& details = {});

// The sort a click on a column header selects: Type, Extension, Size, Modified,
// Dimensions, Length or Taken for columns 1, 2, 3 and 5 to 8, Name for every other column
// (the Action column included).
SortColumn sortColumnForHeader(int column);

// The column whose header shows the arrow of a sort.
int headerColumnOfSort(SortColumn sort);
