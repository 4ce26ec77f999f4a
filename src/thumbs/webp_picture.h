#pragma once
// WebP pictures decoded by libwebp at a reduced size: its decoder scales each row as it
// comes out, so a thumbnail of a large photo never holds the whole picture in memory.
// Lossy and lossless files, with or without alpha (laid over the thumbnail background),
// and animations (their first frame). Any damage, truncation or size beyond reason
// gives nothing, so that the caller decodes the file by other means or shows none.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "thumbs/picture.h"

struct WebpInfo {
    std::uint32_t width = 0;   // the canvas, as stored (not yet turned by orientation)
    std::uint32_t height = 0;
    bool hasAlpha = false;     // as the file declares it
    bool animated = false;
    int orientation = 1;       // the Exif Orientation of its EXIF chunk; 1 without one
};

// The size and kind of a WebP file from its headers. Reads only the bytes given: a
// prefix that holds the headers is enough for the size, the orientation needs the EXIF
// chunk (usually at the end). Nothing when the bytes are no WebP file.
std::optional<WebpInfo> readWebpInfo(const std::uint8_t* data, std::size_t size);

// The largest whole factor at which a copy of a fullWidth x fullHeight picture still has
// at least drawnWidth x drawnHeight pixels (nothing is enlarged); 1 when none is.
int webpReductionFor(std::uint32_t fullWidth, std::uint32_t fullHeight, int drawnWidth, int drawnHeight);

// On success out holds ceil(width / reduction) x ceil(height / reduction) pixels of the
// canvas with that reduction (at least 1), its full size the stored one. An animation
// gives its first frame, placed on the background where it is smaller than the canvas.
bool decodeWebpScaled(const std::uint8_t* data, std::size_t size, int reduction, Picture& out);
