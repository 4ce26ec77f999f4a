#pragma once
// Path form used for the Windows listing calls.
#include <string>

// The extended-length form of a folder path ("\\?\C:\..." or "\\?\UNC\server\share\..."),
// absolute, normalised and ending in a backslash, so that names can be appended and
// paths beyond 260 characters or names ending in dots or spaces reach the file system
// unchanged. Empty when the path cannot be made absolute.
std::wstring longPathPrefix(const std::wstring& folder);
