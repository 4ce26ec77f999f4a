#pragma once
// The pixels of thumbnails that GDI+ does not draw: the same square, background and
// placement as every other thumbnail, the picture area-averaged into its rectangle.
// Also the rule for when an embedded thumbnail may stand in for its picture.
#include <cstdint>
#include <vector>

#include "thumbs/picture.h"

// Opaque light grey (red, green and blue 245) behind every thumbnail.
constexpr std::uint32_t kThumbBackground = 0xFFF5F5F5;

// size x size pixels, 4 bytes each (blue, green, red, alpha 255), rows top down. The
// picture's own size decides where it goes; its pixels supply the colours.
std::vector<std::uint8_t> thumbnailPixels(const Picture& picture, int size);

// The whole picture area-averaged into width x height pixels, 4 bytes each (blue, green,
// red, alpha 255), rows top down: the picture fitted into a box at its fitted size.
std::vector<std::uint8_t> areaAveragedPixels(const Picture& picture, int width, int height);

// A 32-bit picture with premultiplied alpha (blue, green, red, alpha) laid over the
// thumbnail background. All alpha 0 means the bitmap carries no alpha: taken as opaque.
Picture overBackground(const std::uint8_t* bgra, int width, int height);

// Whether an embedded thumbnail can stand in for its picture: at least `size` pixels
// on its long side, and drawn at exactly the picture's place and size.
bool embeddedThumbnailFits(std::uint32_t fullWidth, std::uint32_t fullHeight, std::uint32_t thumbWidth,
                           std::uint32_t thumbHeight, int size);
