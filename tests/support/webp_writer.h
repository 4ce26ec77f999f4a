#pragma once
// Writes WebP files from RGBA pixels with libwebp's encoder and muxer, for tests and
// benchmarks on every platform: still pictures (lossy or lossless, with alpha where any
// pixel is not opaque), animations, frames placed on a larger canvas, and an EXIF chunk
// added to any of them. Throws std::runtime_error when libwebp refuses.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testwebp {

enum class Compression { Lossy, Lossless };

// width x height pixels, 4 bytes each (red, green, blue, alpha: straight, not
// premultiplied), rows top down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A picture of one colour per pixel as `colour(x, y)` gives it, packed 0xAARRGGBB.
template <class Colour>
Pixels drawPixels(int width, int height, Colour colour) {
    Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            px[0] = static_cast<std::uint8_t>(c >> 16);
            px[1] = static_cast<std::uint8_t>(c >> 8);
            px[2] = static_cast<std::uint8_t>(c);
            px[3] = static_cast<std::uint8_t>(c >> 24);
        }
    return p;
}

// A still picture: the simple format (a bare VP8 or VP8L chunk), or VP8X with an ALPH
// chunk for a lossy picture with transparency. quality 0..100 (lossy only).
std::vector<std::uint8_t> encodeWebp(const Pixels& picture, Compression compression, float quality = 90);

// An animation of whole-canvas frames (all of the first frame's size), each shown
// frameMs, as an animation encoder writes it: later frames, and a first frame with
// transparent borders, are stored as the sub-rectangles that change.
std::vector<std::uint8_t> encodeAnimatedWebp(const std::vector<Pixels>& frames, Compression compression,
                                             int frameMs = 100, float quality = 90);

// An animation of frames placed exactly where given on a canvas of any size (offsets
// even, as the format stores them halved).
struct PlacedFrame {
    Pixels pixels;
    int x = 0;
    int y = 0;
};
std::vector<std::uint8_t> encodePlacedFrames(int canvasWidth, int canvasHeight, const std::vector<PlacedFrame>& frames,
                                             Compression compression, float quality = 90);

// The file again, in the extended (VP8X) format with an EXIF chunk holding exif as it is
// (a TIFF structure, with or without the "Exif\0\0" that JPEG files put before it).
std::vector<std::uint8_t> withExifChunk(const std::vector<std::uint8_t>& webp, const std::vector<std::uint8_t>& exif);

}  // namespace testwebp
