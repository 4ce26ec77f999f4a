#pragma once
// The texts and path forms of the file actions, apart from the platform calls.
#include <cstddef>
#include <string>

// Paths at least this long need the extended-length form for the file system calls.
constexpr std::size_t kClassicPathLimit = 260;

// "Delete file?\n" and the file name.
std::wstring deleteConfirmationText(const std::wstring& name);

// "Could not delete selected file." with "\n\nReason: <reason>" when there is a reason.
std::wstring deleteFailureText(const std::wstring& reason);

// The parameters that make the file manager open the file's folder with the file
// selected: /select,"<path>" (quoted, so spaces and commas in the path are kept).
std::wstring showInFolderParameters(const std::wstring& path);

// The \\?\ form of a full local path (C:\...) or a network path (\\server\share\...),
// which the file system takes beyond 260 characters and with trailing dots or spaces in
// names. Paths it cannot express unchanged (relative, already prefixed, forward slashes,
// "." or ".." parts) come back as they are.
std::wstring extendedLengthPath(const std::wstring& path);
