#pragma once
// The rule that turns one listed item into a MediaEntry or rejects it.
#include <optional>

#include "catalog/directory_item.h"
#include "catalog/media_entry.h"

// An entry for a regular file (or a link to one) whose own name has a known media
// extension; nothing otherwise. Size and time come from the listing when it delivered
// them, else from queryTarget, which is only asked once the name has qualified.
// Never reports an error: a failing query rejects the item.
std::optional<MediaEntry> makeMediaEntry(const DirectoryItem& item, const TargetQuery& queryTarget);
