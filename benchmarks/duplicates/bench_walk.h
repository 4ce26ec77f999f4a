#pragma once
// The folder walk of the duplicate benchmark: every media file below a folder
// as a MediaEntry. (A stand-in until the catalog's recursive scan is available.)
#include <string>
#include <vector>

#include "catalog/media_entry.h"

std::vector<MediaEntry> walkMediaFiles(const std::wstring& folder);
