#pragma once
// "Keep folders": folders the user names for this session, whose files are always the
// copies their duplicate groups keep. Portable.
//
// Paths are compared as Windows names folders: the letters A-Z in either case (folded as
// the rest of the program folds names), the extended forms \\?\C:\x and \\?\UNC\server\share
// the same as C:\x and \\server\share, '/' a separator like '\', repeated and trailing
// separators ignored, "." and ".." parts resolved. A folder holds what lies below it part by
// part: C:\Photos holds C:\Photos\a.jpg, not C:\Photos2\a.jpg.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/user_message.h"

struct KeepFolder {
    std::wstring path;  // as the user gave it, without surrounding blanks or quotes
    std::wstring key;   // pathKey(path): what comparisons use
};

// The keep folders of the session, in the order they were added. None lies inside another.
struct KeepFolders {
    std::vector<KeepFolder> folders;
};

// The form paths are compared in: no \\?\ prefix, '\' separators without repeats, no
// trailing separator, "." and ".." resolved, A-Z folded to a-z. A drive's root is "c:", a
// share's "\\server\share". Empty for anything but a full path (a drive letter with its
// root, a share with server and share names, or a \\?\ volume path).
std::wstring pathKey(std::wstring_view path);

// A path as the user gave it: surrounding blanks and one pair of double quotes ("Copy as
// path" puts them around a path) dropped.
std::wstring_view givenPath(std::wstring_view text);

// Whether a path key (pathKey) lies below a folder's key, part by part.
bool isBelowKey(const std::wstring& key, const std::wstring& folderKey);

// Whether a file (or folder) lies below one of the keep folders; a keep folder itself is not
// below itself. Paths that are not full paths lie below none.
bool isBelowKeepFolder(const KeepFolders& keep, std::wstring_view filePath);

// The keep folder that is the folder path itself or holds it; null when there is none.
const KeepFolder* keepFolderHolding(const KeepFolders& keep, std::wstring_view folderPath);

// What addKeepFolder did: refused (nothing changed), or added, having dropped the folders
// listed before that lie inside the new one (their paths, as they were given).
struct KeepFolderAdded {
    MaybeMessage refused;
    std::vector<std::wstring> dropped;
};

// Adds a folder as the user gave it (surrounding blanks and one pair of double quotes are
// dropped). Refused: an empty text, a path that is not full, a folder listed already or
// inside one listed. Whether the folder exists is the caller's to check.
KeepFolderAdded addKeepFolder(KeepFolders& keep, std::wstring_view path);

// Removes the folder at index (the list's order); false when there is none.
bool removeKeepFolder(KeepFolders& keep, std::size_t index);
