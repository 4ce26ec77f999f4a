#include "thumbs/exif_orientation.h"

#include <utility>
#include <vector>

void orientPicture(Picture& picture, int orientation) {
    if (orientation < 2 || orientation > 8 || picture.width <= 0 || picture.height <= 0) return;
    const auto w = static_cast<std::ptrdiff_t>(picture.width), h = static_cast<std::ptrdiff_t>(picture.height);
    if (picture.rgb.size() < static_cast<std::size_t>(w * h * 3)) return;
    const bool swap = orientationSwapsSides(orientation);
    const std::ptrdiff_t ow = swap ? h : w, oh = swap ? w : h;
    // Where stored pixel (0, 0) lands in the upright picture, and how far the next pixel
    // of its row and the first of the next row land from it: the turn is a walk with two
    // fixed steps, no decision per pixel.
    std::ptrdiff_t x0 = 0, y0 = 0, alongX = 1, alongY = 0, downX = 0, downY = 1;
    switch (orientation) {
    case 2: x0 = w - 1, alongX = -1; break;
    case 3: x0 = w - 1, y0 = h - 1, alongX = -1, downY = -1; break;
    case 4: y0 = h - 1, downY = -1; break;
    case 5: alongX = 0, alongY = 1, downX = 1, downY = 0; break;
    case 6: x0 = h - 1, alongX = 0, alongY = 1, downX = -1, downY = 0; break;
    case 7: x0 = h - 1, y0 = w - 1, alongX = 0, alongY = -1, downX = -1, downY = 0; break;
    case 8: y0 = w - 1, alongX = 0, alongY = -1, downX = 1, downY = 0; break;
    default: break;
    }
    const std::ptrdiff_t along = (alongY * ow + alongX) * 3, down = (downY * ow + downX) * 3;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(ow * oh * 3));
    const std::uint8_t* src = picture.rgb.data();
    std::uint8_t* const dst = out.data();
    const std::ptrdiff_t origin = (y0 * ow + x0) * 3;
    for (std::ptrdiff_t y = 0; y < h; ++y) {
        std::ptrdiff_t at = origin + y * down;
        for (std::ptrdiff_t x = 0; x < w; ++x, src += 3, at += along) {
            dst[at] = src[0];
            dst[at + 1] = src[1];
            dst[at + 2] = src[2];
        }
    }
    picture.rgb = std::move(out);
    if (swap) {
        std::swap(picture.width, picture.height);
        std::swap(picture.fullWidth, picture.fullHeight);
    }
}
