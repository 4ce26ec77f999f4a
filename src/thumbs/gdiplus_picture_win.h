#pragma once
// Pictures and GDI+: the last decoder tried for a file, and a picture handed to GDI+
// for the drawing it does best (bicubic scaling).
#include <cstddef>
#include <cstdint>
#include <string>

#include "thumbs/gdiplus_owner_win.h"
#include "thumbs/picture.h"
#include "thumbs/wic_picture_win.h"

// The file decoded by GDI+ and reduced by the factor chosen for its size, a band of
// rows at a time with the same box means as every other route (transparent pixels over
// the thumbnail background), as stored. False when GDI+ cannot decode it.
bool decodeGdiplusPicture(const std::wstring& path, const ReductionChoice& reduction, Picture& out);
// The same for a picture whose whole file is held in memory (a song's cover).
bool decodeGdiplusPicture(const std::uint8_t* data, std::size_t size, const ReductionChoice& reduction, Picture& out);

// An opaque GDI+ bitmap holding a copy of the picture's pixels; null when it cannot be made.
UniqueGdipImage imageFromPicture(const Picture& picture);
