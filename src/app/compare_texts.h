#pragma once
// The texts of the Compare window: its title and the caption lines under each file.
// Portable, so they can be checked without a window.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalog/media_entry.h"

// What the window knows of a file's picture so far.
enum class ComparePictureState { Reading, Shown, Unreadable, NotAPicture };

// The caption of one file, one line each: name, folder, what the picture is ("4000 × 3000"
// upright; "Reading picture..." until it is decoded, "Cannot show this picture" when it
// cannot be, the kind for files that are no pictures), size (formatSize), last-write time
// (as the Modified column shows it) and the mark ("KEEP", "DELETE", or an empty line).
std::wstring compareCaption(const MediaEntry& file, ComparePictureState picture, std::uint32_t width,
                            std::uint32_t height, const wchar_t* mark);

// The folder of a path: everything before its final component, without the separator
// after it unless that is all a root like "C:\" has.
std::wstring folderOf(const std::wstring& path);

// "Compare – group 3", with "(files 5–8 of 9)" added when the group has more than a page.
std::wstring compareTitle(std::size_t groupRow, std::size_t firstFile, std::size_t lastFile, std::size_t files);
