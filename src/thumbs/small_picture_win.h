#pragma once
// A small copy of a whole picture, for comparing pictures with one another, made
// the cheapest way the file allows (the thumbnail producers' own readers).
#include <cstdint>
#include <string>

#include "thumbs/picture.h"
#include "thumbs/picture_source.h"

// The picture upright, with at least minSide pixels on each side where it has them,
// from the picture source: the thumbnail the camera embedded when it has the picture's
// shape; else the JPEG decoded at one eighth when that still has minSide pixels on each
// side; else the picture decoded in full and reduced by a whole factor (box means, as
// the one-eighth decode gives) to at least 4 x minSide pixels on its short side,
// transparent parts over the thumbnail background. False when the file cannot be read
// or decoded. Safe to call from several threads at once.
bool makeSmallPicture(const std::wstring& path, int minSide, Picture& out, ThumbRoute* route = nullptr);

// The same small copy by the plain route, as stored: the whole file decoded by GDI+,
// then reduced. The reference the shortcuts are measured against.
bool makeSmallPictureFullDecode(const std::wstring& path, int minSide, Picture& out);
