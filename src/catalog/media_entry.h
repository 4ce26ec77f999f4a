#pragma once
// One media file found by a scan, and the rules that decide what a media file is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/pooled_path.h"

enum class MediaKind : std::int32_t { Image = 0, Video = 1, Audio = 2, Other = 3 };

// The final component of a path: the part after the last separator (\\ or /) and after a
// drive's "C:"; the whole path when it has neither. Returns a view into path.
std::wstring_view fileNameOf(std::wstring_view path);

struct MediaEntry {
    PooledPath path;         // full path as the enumeration joined it, case as on disk
    std::uint64_t size = 0;  // bytes
    std::int64_t modified = 0;  // last write, 100-ns ticks since 1601-01-01 UTC
    MediaKind kind = MediaKind::Other;  // never Other in a stored entry

    // The file name with its extension, case as on disk: read from path rather than kept
    // as a second string, which would cost a million-file list about 80 bytes an entry.
    // The view is valid while path is unchanged.
    std::wstring_view name() const { return fileNameOf(path); }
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
