#pragma once
// Pictures decoded by the platform's imaging component (PNG, BMP, GIF, TIFF and the
// rest it knows) and made smaller on the way, a band of rows at a time, so that a large
// picture is never converted whole.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "thumbs/picture.h"

// The whole factor (at least 1) a width x height picture, stored with the given Exif
// orientation, is reduced by.
using ReductionChoice = std::function<int(std::uint32_t width, std::uint32_t height, int orientation)>;

// The file's first frame reduced by the factor chosen for its size (box means,
// transparent pixels over the thumbnail background), as stored. orientation receives
// the Exif orientation the component reports for the frame (1 when it reports none).
// False when it cannot be decoded. Needs COM on the calling thread.
bool decodePlatformPicture(const std::wstring& path, const ReductionChoice& reduction, Picture& out, int& orientation);

// The same for a picture whose whole file is held in memory (a song's cover).
bool decodePlatformPicture(const std::uint8_t* data, std::size_t size, const ReductionChoice& reduction, Picture& out,
                           int& orientation);
