#pragma once
// A JPEG decoded at one eighth of its size in each direction, from the DC coefficients
// alone: each output pixel is the exact mean of one 8 x 8 block of the full picture, so
// the inverse transforms, the upsampling and most of the colour work of a full decode
// are skipped. Only sequential Huffman-coded 8-bit files (what cameras and most tools
// write) are handled; anything else, and any damage, gives false so that the caller
// decodes the file in full instead. Every read is bounded by the bytes given.
#include <cstddef>
#include <cstdint>

#include "thumbs/picture.h"

// On success out is ceil(width / 8) x ceil(height / 8) pixels with reduction 8.
bool decodeJpegEighth(const std::uint8_t* data, std::size_t size, Picture& out);
