#pragma once
// One media file found by a scan, and the rules that decide what a media file is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class MediaKind : std::int32_t { Image = 0, Video = 1, Audio = 2, Other = 3 };

struct MediaEntry {
    std::wstring path;       // full path as the enumeration joined it, case as on disk
    std::wstring name;       // final component of path
    std::uint64_t size = 0;  // bytes
    std::int64_t modified = 0;  // last write, 100-ns ticks since 1601-01-01 UTC
    MediaKind kind = MediaKind::Other;  // never Other in a stored entry
};

// The extension of a path by the extension rule: from the last dot of the file name
// (the part after the last separator, cut at the first colon) to its end, with the dot;
// "." for a name ending in a dot (except ".."), empty when the name has no dot after its
// first character or is at most one character long. Case as given. Returns a view into path.
std::wstring_view extensionOf(std::wstring_view path);

// The kind that an extension (leading dot, any letter case) names; Other when none.
// Only A-Z fold; other code units are compared as they are.
MediaKind classifyExtension(std::wstring_view extension);

// "Image", "Video", "Audio"; "Other" for every other value.
const wchar_t* mediaKindName(MediaKind kind);

// The extension of the entry's path, case as on disk; empty when there is none.
std::wstring entryExtension(const MediaEntry& entry);
