#pragma once
// The platform's directory listing as the scan walks it: scan_win.cpp lists with
// FindFirstFileExW, scan_posix.cpp with readdir. No Win32 type here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/directory_item.h"

// One open folder being listed; defined by each platform.
struct FolderListing;
struct FolderListingCloser {
    void operator()(FolderListing* listing) const noexcept;
};
using FolderListingPtr = std::unique_ptr<FolderListing, FolderListingCloser>;

enum class OpenStatus { Opened, NotFound, NotAFolder, AccessDenied, Failed };

struct FolderOpen {
    OpenStatus status = OpenStatus::Failed;
    FolderListingPtr listing;  // set exactly when status is Opened
};

// What identifies a folder: its volume and its file id there. Walks use it to tell
// when a path leads back to a folder they are already inside.
struct FolderId {
    std::uint64_t volume = 0;
    std::uint64_t fileLow = 0;
    std::uint64_t fileHigh = 0;
    bool operator==(const FolderId&) const = default;
};

// One listed item. name stays valid until the next call on the same listing.
struct ListedItem {
    std::wstring_view name;
    ItemType type = ItemType::Other;
    std::optional<ItemFacts> facts;
};

enum class NextStatus { Item, End, Failed };

// Opens the folder a scan starts from; a link there is followed.
FolderOpen openScanRoot(const std::wstring& folder);
// Opens the subfolder that nextItem last returned from parent.
FolderOpen openListedSubfolder(FolderListing& parent);
// The next item other than "." and "..". Failed: the listing broke off (the folder
// vanished, a share dropped); what was returned before stays valid.
NextStatus nextItem(FolderListing& listing, ListedItem& item);
// Type, size and time of what the item nextItem last returned points at, following
// links; nothing unless that is a regular file.
std::optional<ItemFacts> queryListedTarget(FolderListing& listing);
// A cheap number equal for the same folder, rarely also for different ones (other
// volumes); nothing when the platform cannot tell.
std::optional<std::uint64_t> folderIndexOf(FolderListing& listing);
// The full identity of the open folder, which may cost more to learn; nothing when
// the platform cannot tell.
std::optional<FolderId> folderIdOf(FolderListing& listing);
