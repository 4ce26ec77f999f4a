#pragma once
// The texts and path forms of the file actions, apart from the platform calls.
#include <cstddef>
#include <string>
#include <vector>

#include "common/long_paths.h"

// "Delete file?\n" and the file name.
std::wstring deleteConfirmationText(const std::wstring& name);

// "Could not delete selected file." with "\n\nReason: <reason>" when there is a reason.
std::wstring deleteFailureText(const std::wstring& reason);

// The question before selected files go to the Recycle Bin: "Move file to the Recycle
// Bin?\n" and the name for one file, "Move 12 files to the Recycle Bin?" for several.
std::wstring recycleConfirmationText(std::size_t count, const std::wstring& firstName);

// A file that stayed where it was, with the reason.
struct FileLeft {
    std::wstring name;
    std::wstring reason;
};
// What the user is told about files the Recycle Bin did not take: each by name with its
// reason, one a line; past the first kFilesLeftNamed, how many more.
std::wstring recycleFailureText(const std::vector<FileLeft>& left);
constexpr std::size_t kFilesLeftNamed = 10;

// The parameters that make the file manager open the file's folder with the file
// selected: /select,"<path>" (quoted, so spaces and commas in the path are kept).
std::wstring showInFolderParameters(const std::wstring& path);
