#pragma once
// Pictures decoded by the platform's imaging component (PNG, BMP, GIF, TIFF and the
// rest it knows) and made smaller on the way, a band of rows at a time, so that a large
// picture is never converted whole.
#include <string>

#include "thumbs/picture.h"

// The file's first frame for a size x size thumbnail: reduced by the largest whole factor
// that still leaves twice the pixels the picture takes in the square, transparent pixels
// over the thumbnail background. False when it cannot be decoded, or when the square
// would show it enlarged (a bicubic enlargement looks better than blocks). Needs COM on
// the calling thread.
bool decodeReducedPicture(const std::wstring& path, int size, Picture& out);
