#pragma once
// A picture made smaller by a whole factor while its rows arrive a band at a time: each
// pixel of the result is the mean of a factor x factor block of the picture (the
// blocks at the right and bottom edges as far as the picture goes), with transparent
// pixels laid over the thumbnail background.
#include <cstddef>
#include <cstdint>

#include "thumbs/picture.h"

// Sets out up for a width x height picture reduced by factor (at least 1): its size,
// its reduction and room for its pixels.
void startBoxReduction(std::uint32_t width, std::uint32_t height, int factor, Picture& out);

// One band of the picture, premultiplied blue-green-red-alpha rows `stride` bytes apart:
// `rows` rows (the factor, fewer in the last band) starting at row band * factor. Fills
// the band's row of out.
void addBoxReductionBand(const std::uint8_t* bgra, std::size_t stride, int rows, int band, Picture& out);
