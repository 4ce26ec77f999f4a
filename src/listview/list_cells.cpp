#include "listview/list_cells.h"

#include <cwchar>

#include "listview/format_size.h"
#include "view/date_filter.h"
#include "view/local_time.h"

std::wstring cellText(const MediaEntry& entry, int column, const wchar_t* actionText) {
    switch (column) {
        case ColumnType: return mediaKindName(entry.kind);
        case ColumnExtension: return entryExtension(entry);
        case ColumnSize: return formatSize(entry.size);
        case ColumnAction: return actionText ? actionText : L"";
        case ColumnModified: return formatModifiedTime(entry.modified);
        default: return std::wstring(entry.name());
    }
}

std::wstring formatModifiedTime(std::int64_t modified) {
    std::int64_t ticks = 0;
    if (!fileTimeToTicks1970(modified, ticks)) return {};
    // Whole seconds, rounded down also before 1970.
    std::int64_t seconds = ticks / kTicksPerSecond;
    if (ticks % kTicksPerSecond < 0) --seconds;
    LocalDateTime local;
    if (!localTimeOfSeconds(seconds, local)) return {};
    wchar_t text[64];
    std::swprintf(text, 64, L"%04d-%02d-%02d %02d:%02d", local.year, local.month, local.day, local.hour,
                  local.minute);
    return text;
}

SortColumn sortColumnForHeader(int column) {
    switch (column) {
        case ColumnType: return SortColumn::Type;
        case ColumnExtension: return SortColumn::Extension;
        case ColumnSize: return SortColumn::Size;
        case ColumnModified: return SortColumn::Modified;
        default: return SortColumn::Name;
    }
}

int headerColumnOfSort(SortColumn sort) {
    switch (sort) {
        case SortColumn::Type: return ColumnType;
        case SortColumn::Extension: return ColumnExtension;
        case SortColumn::Size: return ColumnSize;
        case SortColumn::Modified: return ColumnModified;
        default: return ColumnName;
    }
}
