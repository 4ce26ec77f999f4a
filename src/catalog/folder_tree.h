#pragma once
// Portable rules of the folder tree.
#include <string>

// The text a folder item shows: the last component of its path, or the whole path when
// that component is empty (a drive root such as C:\, a path ending in a separator).
std::wstring folderItemText(const std::wstring& path);

// The full path of a child named name inside folder, with exactly one separator between.
std::wstring joinFolderPath(const std::wstring& folder, const std::wstring& name);
