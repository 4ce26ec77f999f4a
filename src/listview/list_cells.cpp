/*
 * Maps a column index to cell text and to a sort, and a sort back to its column, through three
 * stateless switches. They share the column numbering, so a new column needs a case in each;
 * without one it falls to the default and acts as the Name column.
 */
#include "listview/list_cells.h"

#include "listview/format_size.h"

std::wstring cellText(const MediaEntry& entry, int column, const wchar_t* actionText, const MediaDetails& details) {
    switch (column) {
        case ColumnType: return mediaKindName(entry.kind);
        case ColumnExtension: return entryExtension(entry);
        case ColumnSize: return formatSize(entry.size);
        // A std::wstring must not be built from a null pointer, so null is replaced before the
        // conversion to the return type.
        case ColumnAction: return actionText ? actionText : L"";
        case ColumnModified: return formatModifiedTime(entry.modified);
        case ColumnDimensions: return formatDimensions(details);
        case ColumnLength: return formatLength(details);
        case ColumnTaken: return formatTaken(details);
        default: return std::wstring(entry.name());
    }
}

SortColumn sortColumnForHeader(int column) {
    switch (column) {
        case ColumnType: return SortColumn::Type;
        case ColumnExtension: return SortColumn::Extension;
        case ColumnSize: return SortColumn::Size;
        case ColumnModified: return SortColumn::Modified;
        case ColumnDimensions: return SortColumn::Dimensions;
        case ColumnLength: return SortColumn::Length;
        case ColumnTaken: return SortColumn::Taken;
        default: return SortColumn::Name;
    }
}

int headerColumnOfSort(SortColumn sort) {
    switch (sort) {
        case SortColumn::Type: return ColumnType;
        case SortColumn::Extension: return ColumnExtension;
        case SortColumn::Size: return ColumnSize;
        case SortColumn::Modified: return ColumnModified;
        case SortColumn::Dimensions: return ColumnDimensions;
        case SortColumn::Length: return ColumnLength;
        case SortColumn::Taken: return ColumnTaken;
        // Column 4 (Action) sorts by Name, which comes back here as column 0, so the round trip
        // doesn't return the clicked column.
        default: return ColumnName;
    }
}
