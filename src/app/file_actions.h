#pragma once
// The texts and path forms of the file actions, apart from the platform calls.
#include <cstddef>
#include <string>
#include <vector>

#include "app/left_files.h"
#include "common/long_paths.h"

// "Delete file?\n" and the file name.
std::wstring deleteConfirmationText(const std::wstring& name);

// "Could not delete selected file." with "\n\nReason: <reason>" when there is a reason.
std::wstring deleteFailureText(const std::wstring& reason);

// The question before selected files go to the Recycle Bin: "Move file to the Recycle
// Bin?\n" and the name for one file, "Move 12 files to the Recycle Bin?" for several.
std::wstring recycleConfirmationText(std::size_t count, const std::wstring& firstName);

// What the user is told about files the Recycle Bin did not take: a line that says so,
// then the files by name with their reasons (leftFilesLines).
std::wstring recycleFailureText(const std::vector<LeftFile>& left);

// The parameters that make the file manager open the file's folder with the file
// selected: /select,"<path>" (quoted, so spaces and commas in the path are kept).
std::wstring showInFolderParameters(const std::wstring& path);
