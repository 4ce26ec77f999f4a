#include "listview/list_cells.h"

#include "listview/format_size.h"

std::wstring cellText(const MediaEntry& entry, int column, const wchar_t* actionText) {
    switch (column) {
        case ColumnType: return mediaKindName(entry.kind);
        case ColumnExtension: return entryExtension(entry);
        case ColumnSize: return formatSize(entry.size);
        case ColumnAction: return actionText ? actionText : L"";
        default: return std::wstring(entry.name());
    }
}

SortColumn sortColumnForHeader(int column) {
    switch (column) {
        case ColumnType: return SortColumn::Type;
        case ColumnExtension: return SortColumn::Extension;
        case ColumnSize: return SortColumn::Size;
        default: return SortColumn::Name;
    }
}
