#pragma once
// Pictures written with the platform's own encoders, for tests and benchmarks.
// GDI+ must be started.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace photos {

// Top-down pixels, 4 bytes each: blue, green, red, alpha.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
};

// Pixels of the given size, each from colour(x, y) as 0xRRGGBB.
Pixels makePixels(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour);

// The encoded file's bytes; empty when GDI+ could not encode it.
std::vector<std::uint8_t> encodeJpeg(const Pixels& pixels, int quality);
std::vector<std::uint8_t> encodePng(const Pixels& pixels);
// A PNG that keeps the pixels' alpha (straight, not premultiplied).
std::vector<std::uint8_t> encodePngWithAlpha(const Pixels& pixels);

// The pixels scaled down to the given size (high-quality GDI+ scaling).
Pixels scaledDown(const Pixels& pixels, int width, int height);

bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace photos
