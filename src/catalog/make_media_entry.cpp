#include "catalog/make_media_entry.h"

std::optional<MediaEntry> makeMediaEntry(const DirectoryItem& item, const TargetQuery& queryTarget) {
    if (item.type != ItemType::File && item.type != ItemType::Link) return std::nullopt;
    // A link's own name decides its kind, never the target's name. Checking the name
    // first keeps non-media files free of any file-system query.
    const MediaKind kind = classifyExtension(extensionOf(item.path));
    if (kind == MediaKind::Other) return std::nullopt;

    std::optional<ItemFacts> facts;
    if (item.type == ItemType::File && item.facts)
        facts = item.facts;
    else if (queryTarget)
        facts = queryTarget(item);  // links (type, size, time of the target) and bare listings
    if (!facts) return std::nullopt;

    MediaEntry entry;
    entry.path.assign(item.path);  // an exact-size string: entries are kept for the whole session
    entry.size = facts->size;
    entry.modified = facts->modified;
    entry.kind = kind;
    return entry;
}
