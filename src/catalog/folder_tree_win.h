#pragma once
// The folder tree control: one item per folder, each level listed the first time it
// expands. Every folder item owns a heap copy of its full path in its item data. The
// paths owned and the items listed are counted in the installed catalog counters
// (catalog_counters.h).
#include <windows.h>
#include <commctrl.h>

#include <string>

// Item data of the placeholder child that gives an unexpanded folder its expand button.
// No owned path can live at this address.
constexpr LPARAM kPlaceholderMarker = 1;

// Appends a folder item for path under parent (TVI_ROOT for the top level), with a
// placeholder child when the folder has a subfolder. Null when the insertion failed.
HTREEITEM insertFolderItem(HWND tree, HTREEITEM parent, const std::wstring& path);

// Whether the folder contains at least one folder (links to folders count).
// A folder that cannot be listed has none. Only the first few hundred items are read:
// a folder with more than that and no folder among them counts as having one, so a
// level of huge folders still fills at once (expanding such a folder settles it).
bool hasSubfolder(const std::wstring& path);

// Appends one folder item per subfolder of path under item, in listing order.
void populateFolderChildren(HWND tree, HTREEITEM item, const std::wstring& path);

// Replaces the placeholder of an item that is about to expand by its subfolders.
// A level that was filled once is left as it is.
void expandFolderItem(HWND tree, HTREEITEM item);

// Frees the owned paths of item, of every item after it at the same level and of all
// their descendants, and clears their item data, so a second release frees nothing.
// Items are not deleted.
void releaseFolderItems(HWND tree, HTREEITEM item);

// The folder path an item owns; null for no item, the placeholder or a released item.
const std::wstring* folderItemPath(HWND tree, HTREEITEM item);
