#pragma once
// Path forms that let the file-system calls reach paths longer than MAX_PATH.
#include <string>

// The extended-length form of an absolute path: "C:\x" -> "\\?\C:\x",
// "\\server\share\x" -> "\\?\UNC\server\share\x", with '/' turned into '\'.
// Paths already in a device or extended form, and relative paths (which that
// form cannot express), come back unchanged.
std::wstring extendedLengthPath(const std::wstring& absolutePath);
