#pragma once
// One item of a directory listing, as the scan hands it to makeMediaEntry.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

enum class ItemType : std::uint8_t {
    File,       // a regular file
    Directory,  // a folder the recursive scan descends into
    Link,       // a symbolic link, junction or other reparse point: its target decides
    Other,      // devices, pipes, sockets: never an entry
};

// Size and last-write time of a file.
struct ItemFacts {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // 100-ns ticks since 1601-01-01 UTC
};

struct DirectoryItem {
    std::wstring_view path;  // the folder's path joined with the item's name
    std::wstring_view name;  // the final component (a view into path)
    ItemType type = ItemType::Other;
    std::optional<ItemFacts> facts;  // when the listing itself delivered them
};

// Asks the file system for the item's target, following links: its facts when it is
// a regular file, nothing when it is not one or the query fails.
using TargetQuery = std::function<std::optional<ItemFacts>(const DirectoryItem&)>;
