#pragma once
// A small copy of a whole picture, for comparing pictures with one another, made
// the cheapest way the file allows (the thumbnail producers' own readers).
#include <cstdint>
#include <optional>
#include <string>

#include "thumbs/picture.h"
#include "thumbs/thumb_producers_win.h"

// At least minSide pixels on each side where the picture has them: the thumbnail the
// camera embedded when it has the picture's shape; else the JPEG decoded at one
// eighth when that still has minSide pixels on each side; else the picture decoded
// in full by GDI+ and reduced by a whole factor (means of blocks, as the one-eighth
// decode gives) to at least 4 x minSide pixels on its short side, transparent parts
// over the thumbnail background. False when the file cannot be read or decoded. Safe
// to call from several threads at once.
bool makeSmallPicture(const std::wstring& path, int minSide, Picture& out, ThumbRoute* route = nullptr);

// The same small copy by the plain route: the whole file decoded by GDI+, then reduced. The reference the shortcuts are measured against.
bool makeSmallPictureFullDecode(const std::wstring& path, int minSide, Picture& out);

// The perceptual hash (duplicates/picture_hash.h) of the picture in a file, from its
// small copy; none when the file cannot be read or decoded.
std::optional<std::uint64_t> hashPictureFile(const std::wstring& path);
