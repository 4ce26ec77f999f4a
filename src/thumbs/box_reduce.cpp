/*
 * Shrinks a picture by averaging square blocks of pixels, without holding the whole source at
 * once. startBoxReduction must come first, since it sets the sizes and the reduction that
 * addBoxReductionBand reads back from out. Each band then fills one output row on its own, so no
 * sums carry over between calls.
 */
#include "thumbs/box_reduce.h"

#include <algorithm>
#include <vector>

#include "thumbs/thumb_pixels.h"

void startBoxReduction(std::uint32_t width, std::uint32_t height, int factor, Picture& out) {
    const auto r = static_cast<std::uint32_t>(std::max(1, factor));
    out.fullWidth = width;
    out.fullHeight = height;
    out.reduction = static_cast<int>(r);
    // Rounds up so that a partial block at the edge gets a pixel too: width 10 with factor 4 gives
    // (10 + 3) / 4 = 3.
    out.width = static_cast<int>((width + r - 1) / r);
    out.height = static_cast<int>((height + r - 1) / r);
    out.rgb.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3, 0);
}

void addBoxReductionBand(const std::uint8_t* bgra, std::size_t stride, int rows, int band, Picture& out) {
    if (band < 0 || band >= out.height || rows <= 0) return;
    const auto r = static_cast<std::uint32_t>(out.reduction);
    const std::uint32_t width = out.fullWidth;
    const std::uint32_t back[3] = {(kThumbBackground >> 16) & 0xFF, (kThumbBackground >> 8) & 0xFF,
                                   kThumbBackground & 0xFF};
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(out.width) * 3, 0);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* px = bgra + static_cast<std::size_t>(y) * stride;
        for (std::uint32_t x = 0; x < width; ++x, px += 4) {
            // Column x belongs to output pixel x / r: with factor 4, columns 4 to 7 add to pixel
            // 1.
            std::uint64_t* sum = &sums[static_cast<std::size_t>(x / r) * 3];
            const std::uint32_t clear = 255u - px[3];
            if (clear == 0) {
                sum[0] += px[2];
                sum[1] += px[1];
                sum[2] += px[0];
            } else {
                // Premultiplied: the colour already carries its alpha; the background shows through the rest.
                sum[0] += px[2] + (back[0] * clear + 127) / 255;
                sum[1] += px[1] + (back[1] * clear + 127) / 255;
                sum[2] += px[0] + (back[2] * clear + 127) / 255;
            }
        }
    }
    std::uint8_t* dst = out.rgb.data() + static_cast<std::size_t>(band) * static_cast<std::size_t>(out.width) * 3;
    for (int ox = 0; ox < out.width; ++ox) {
        // The last block may be narrower: for width 10 and factor 4, pixel 2 covers 10 - 8 = 2
        // columns.
        const std::uint64_t columns = std::min<std::uint64_t>(r, width - static_cast<std::uint64_t>(ox) * r);
        const std::uint64_t count = columns * static_cast<std::uint64_t>(rows);
        for (int k = 0; k < 3; ++k) {
            // Adding half the count rounds to nearest: a sum of 30 over 8 pixels gives 34 / 8 = 4.
            const std::uint64_t mean = (sums[static_cast<std::size_t>(ox) * 3 + k] + count / 2) / count;
            dst[ox * 3 + k] = static_cast<std::uint8_t>(std::min<std::uint64_t>(mean, 255));
        }
    }
}
