#pragma once
// "Move to a folder": where each file goes below the folder the user chose, and whether
// that folder may take them. Portable; the moves themselves are the reclaim worker's.
#include <string>
#include <string_view>

#include "common/user_message.h"
#include "duplicates/keep_folders.h"

// The path of a file below the scanned folder, its parts as they are written
// ("C:\Root\2019\a.jpg" below "c:\root" is "2019\a.jpg"). A file that does not lie below
// it gives its name alone.
std::wstring pathBelowRoot(std::wstring_view filePath, std::wstring_view root);

// The n-th name tried for a file when the ones before it are taken: the name itself for
// 1, else " (n)" before the extension: "a.jpg", "a (2).jpg", "a (3).jpg"; "notes (2)" and
// ".profile (2)" for names without an extension.
std::wstring numberedName(std::wstring_view fileName, unsigned n);

// What the chosen folder means for a move: refused (the reason), or taken, then possibly
// inside the scanned folder, where the next analysis finds the moved files again.
struct MoveTargetCheck {
    MaybeMessage refused;
    bool insideScanned = false;
    std::wstring path;  // as given, without surrounding blanks or quotes
};

// Refused: an empty text, a path that is not full, a keep folder or a folder inside one
// (files moved there would count as the copies to keep). Whether the folder exists is the
// caller's to check.
MoveTargetCheck checkMoveTarget(std::wstring_view target, const KeepFolders& keep, std::wstring_view scanned);

// "The moved files lie inside the scanned folder: the next analysis finds them again."
extern const wchar_t* const kMovedFilesFoundAgain;
