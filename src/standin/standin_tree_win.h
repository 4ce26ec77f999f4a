#pragma once
// TEMPORARY stand-in for the folder tree functions of the list presentation
// branch (catalog/folder_tree_win.h). Deleted once that branch is merged.
#include <windows.h>
#include <commctrl.h>

#include <string>

constexpr LPARAM kPlaceholderMarker = 1;

HTREEITEM insertFolderItem(HWND tree, HTREEITEM parent, const std::wstring& path);
bool hasSubfolder(const std::wstring& path);
void populateFolderChildren(HWND tree, HTREEITEM item, const std::wstring& path);
void expandFolderItem(HWND tree, HTREEITEM item);
void releaseFolderItems(HWND tree, HTREEITEM item);
// The owned path of a folder item; null for no item or the placeholder.
const std::wstring* folderItemPath(HWND tree, HTREEITEM item);
