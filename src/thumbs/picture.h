#pragma once
// Pixels of a picture, possibly at a reduced size.
#include <cstdint>
#include <vector>

struct Picture {
    std::uint32_t fullWidth = 0;   // the picture's own size
    std::uint32_t fullHeight = 0;
    int width = 0;                 // size of the pixels below
    int height = 0;
    int reduction = 1;             // picture pixels per pixel below, along each side
    std::vector<std::uint8_t> rgb;  // width x height pixels: red, green, blue; rows top down
};
