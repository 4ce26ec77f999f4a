#pragma once
// JPEG pictures decoded by libjpeg-turbo at a reduced size: its scaled inverse
// transforms give the picture at 1/2, 1/4 or 1/8 in each direction for a fraction of
// the work of a full decode. Any damage, even one libjpeg-turbo would only warn about,
// and any colour space it cannot turn into RGB (CMYK) give false, so that the caller
// decodes the file by other means.
#include <cstddef>
#include <cstdint>

#include "thumbs/picture.h"

// The largest of 8, 4 and 2 at which a copy of a fullWidth x fullHeight picture still
// has at least drawnWidth x drawnHeight pixels (nothing is enlarged); 1 when none is.
int jpegReductionFor(std::uint32_t fullWidth, std::uint32_t fullHeight, int drawnWidth, int drawnHeight);

// On success out holds ceil(width / reduction) x ceil(height / reduction) pixels with
// that reduction. reduction is 1, 2, 4 or 8.
bool decodeJpegScaled(const std::uint8_t* data, std::size_t size, int reduction, Picture& out);
