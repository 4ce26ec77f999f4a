#pragma once
// Path forms for the file system calls: when a path needs the extended-length form
// (\\?\) and how to write it.
#include <cstddef>
#include <string>

// Paths at least this long need the extended-length form for the file system calls.
constexpr std::size_t kClassicPathLimit = 260;

// Whether the path names its file without the \\?\ form: shorter than 260 characters,
// and no part of it ends in a dot or a blank (the classic form drops those, and so would
// reach another file).
bool classicFormKeepsPath(const std::wstring& path);

// The \\?\ form of a full local path (C:\...) or a network path (\\server\share\...),
// which the file system takes beyond 260 characters and with trailing dots or spaces in
// names. Paths it cannot express unchanged (relative, already prefixed, forward slashes,
// "." or ".." parts) come back as they are.
std::wstring extendedLengthPath(const std::wstring& path);
