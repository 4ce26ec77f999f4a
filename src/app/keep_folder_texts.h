#pragma once
// The texts of the keep folders dialog that the folder rules (duplicates/keep_folders.h)
// do not give themselves.
#include <string>

#include "common/user_message.h"

// "C:\x is not a folder.": the path given does not name an existing folder.
UserMessage notAFolderMessage(const std::wstring& path);
