#pragma once
// Seams that let tests reproduce listing faults the test machine cannot produce on its
// own (access refused to root, a folder vanishing halfway, links presented as plain
// folders). In the program they stay empty and cost one test per opened folder.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "catalog/folder_listing.h"

struct FolderFault {
    OpenStatus open = OpenStatus::Opened;       // anything else: opening fails with it
    std::optional<std::size_t> failAfterItems;  // the listing breaks off after this many items
};

struct ScanTestHooks {
    // Asked before each folder is opened, with the path entries of that folder will start with.
    std::function<FolderFault(std::wstring_view folderPath)> folderFault;
    // Lists directory links as plain folders, the way some file systems report them,
    // so the walk's own loop guard has to stop a link back to a parent.
    bool presentFolderLinksAsFolders = false;
};

// The hooks in effect. Set them before a scan starts and reset them after it ended.
ScanTestHooks& scanTestHooks();
