/*
 * Turns decoded pixels into the finished square of a thumbnail. Source pixels with alpha are first
 * flattened to RGB over the background; a picture is then area-averaged to its fitted size and
 * copied into a background-filled square as opaque BGRA. The fit is computed from the full picture
 * size, while the averaging reads the stored copy, which may be smaller by the picture's
 * reduction. The same fit decides whether an embedded thumbnail can stand in for the picture.
 */
#include "thumbs/thumb_pixels.h"

#include <algorithm>
#include <cmath>

#include "thumbs/thumb_geometry.h"

namespace {

struct Tap {
    int source;
    double weight;
};

// For each of `out` target pixels, the source pixels it covers and how much of each,
// when `extent` source pixels (fractional) map onto them; indices clamped to `limit`.
std::vector<std::vector<Tap>> coverage(int out, double extent, int limit) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(out));
    // With 5 source pixels on 2 targets the step is 2.5: target 0 takes pixels 0 and 1 whole and
    // half of pixel 2, so its weights become 0.4, 0.4 and 0.2. When enlarging, the step is below 1
    // and neighbouring targets share a source pixel.
    const double step = extent / out;
    for (int i = 0; i < out; ++i) {
        const double a = i * step, b = (i + 1) * step;
        double total = 0;
        for (int j = static_cast<int>(std::floor(a)); j < static_cast<int>(std::ceil(b)); ++j) {
            const double w = std::min(b, j + 1.0) - std::max(a, static_cast<double>(j));
            if (w <= 0) continue;
            // The extent may reach past the stored pixels; the last one then stands in, which
            // keeps the index inside the row or column.
            taps[static_cast<std::size_t>(i)].push_back({std::clamp(j, 0, limit - 1), w});
            total += w;
        }
        // Weights now sum to 1, so a flat colour keeps its value whatever the step.
        for (Tap& t : taps[static_cast<std::size_t>(i)]) t.weight /= total;
    }
    return taps;
}

}  // namespace

bool embeddedThumbnailFits(std::uint32_t fullWidth, std::uint32_t fullHeight, std::uint32_t thumbWidth,
                           std::uint32_t thumbHeight, int size) {
    // The longer side must reach the target size, or the thumbnail would have to be enlarged.
    if (std::max(thumbWidth, thumbHeight) < static_cast<std::uint32_t>(size)) return false;
    const FitRect full = fitCentred(fullWidth, fullHeight, size, size);
    // Shapes are compared as drawn, so small rounding differences in the ratio do not matter. At
    // size 64, 4096 x 3072 and 160 x 120 both give 64 x 48 and match; 4096 x 2304 gives 64 x 36
    // and does not match 160 x 120.
    return full.width > 0 && full.height > 0 && full == fitCentred(thumbWidth, thumbHeight, size, size);
}

Picture overBackground(const std::uint8_t* bgra, int width, int height) {
    Picture p;
    p.fullWidth = static_cast<std::uint32_t>(width);
    p.fullHeight = static_cast<std::uint32_t>(height);
    p.width = width;
    p.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    p.rgb.resize(pixels * 3);
    bool anyAlpha = false;
    // If every alpha byte is 0, the source is taken to carry no alpha and is drawn opaque;
    // otherwise the whole picture would turn into background.
    for (std::size_t i = 0; i < pixels && !anyAlpha; ++i) anyAlpha = bgra[i * 4 + 3] != 0;
    const int back[3] = {(kThumbBackground >> 16) & 0xFF, (kThumbBackground >> 8) & 0xFF, kThumbBackground & 0xFF};
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* s = bgra + i * 4;
        const int alpha = anyAlpha ? s[3] : 255;
        const int rgb[3] = {s[2], s[1], s[0]};
        // The colours count as already multiplied by alpha, so only the background is scaled.
        // Adding 127 rounds the division: alpha 128 over a background byte of 255 adds 127. The
        // cap keeps a colour larger than its alpha from wrapping in the byte.
        for (int k = 0; k < 3; ++k)
            p.rgb[i * 3 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(std::min(255, rgb[k] + (back[k] * (255 - alpha) + 127) / 255));
    }
    return p;
}

std::vector<std::uint8_t> areaAveragedPixels(const Picture& picture, int width, int height) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(0, width)) *
                                  static_cast<std::size_t>(std::max(0, height)) * 4);
    // Nothing to average: the buffer goes back zeroed at the requested size, and negative sides
    // count as 0.
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 || picture.fullWidth == 0 ||
        picture.fullHeight == 0)
        return out;
    // A reduced copy may round the picture up to whole blocks; only the part that shows
    // the picture itself is mapped.
    const double reduction = picture.reduction > 0 ? picture.reduction : 1;
    // A picture 1001 pixels wide at reduction 8 maps 125.125 stored columns, not all 126. The
    // column weights are worked out once and serve every row.
    const auto columns = coverage(width, picture.fullWidth / reduction, picture.width);
    const auto rows = coverage(height, picture.fullHeight / reduction, picture.height);
    std::vector<double> line(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), 0.0);
        for (const Tap& ty : rows[static_cast<std::size_t>(y)]) {
            const std::uint8_t* src = picture.rgb.data() + static_cast<std::size_t>(ty.source) * picture.width * 3;
            for (int x = 0; x < width; ++x)
                for (const Tap& tx : columns[static_cast<std::size_t>(x)]) {
                    const std::uint8_t* p = src + static_cast<std::size_t>(tx.source) * 3;
                    // The share of a source pixel is its row share times its column share. Sums
                    // stay in double until the row is complete, so rounding happens only once.
                    const double w = ty.weight * tx.weight;
                    double* acc = &line[static_cast<std::size_t>(x) * 3];
                    acc[0] += w * p[0];
                    acc[1] += w * p[1];
                    acc[2] += w * p[2];
                }
        }
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x, dst += 4) {
            const double* acc = &line[static_cast<std::size_t>(x) * 3];
            dst[0] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[2]), 0L, 255L));  // blue
            dst[1] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[1]), 0L, 255L));
            dst[2] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[0]), 0L, 255L));  // red
            dst[3] = 0xFF;
        }
    }
    return out;
}

std::vector<std::uint8_t> thumbnailPixels(const Picture& picture, int size) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    // Filled first, so the bands beside or above a fitted picture, and the whole square when there
    // is no picture to draw, show the background.
    for (std::size_t i = 0; i < out.size(); i += 4) {
        out[i] = kThumbBackground & 0xFF;
        out[i + 1] = (kThumbBackground >> 8) & 0xFF;
        out[i + 2] = (kThumbBackground >> 16) & 0xFF;
        out[i + 3] = 0xFF;
    }
    const FitRect r = fitCentred(picture.fullWidth, picture.fullHeight, size, size);
    if (r.width <= 0 || r.height <= 0 || picture.width <= 0 || picture.height <= 0) return out;
    const std::vector<std::uint8_t> fitted = areaAveragedPixels(picture, r.width, r.height);
    const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
    // The offsets are in target pixels: a 64 x 48 picture in a square of 64 starts at row 8,
    // leaving 8 background rows above and below.
    for (int y = 0; y < r.height; ++y)
        std::copy_n(fitted.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes,
                    out.data() + (static_cast<std::size_t>(r.y + y) * size + r.x) * 4);
    return out;
}
