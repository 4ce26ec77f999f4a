#pragma once
// The texts and path forms of the file actions, apart from the platform calls.
#include <cstddef>
#include <string>

#include "common/long_paths.h"

// "Delete file?\n" and the file name.
std::wstring deleteConfirmationText(const std::wstring& name);

// "Could not delete selected file." with "\n\nReason: <reason>" when there is a reason.
std::wstring deleteFailureText(const std::wstring& reason);

// The parameters that make the file manager open the file's folder with the file
// selected: /select,"<path>" (quoted, so spaces and commas in the path are kept).
std::wstring showInFolderParameters(const std::wstring& path);
