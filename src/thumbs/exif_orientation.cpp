#include "thumbs/exif_orientation.h"

#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kOrientationTag = 0x0112;

std::uint32_t read16(const std::uint8_t* p, bool little) {
    return little ? (std::uint32_t{p[1]} << 8) | p[0] : (std::uint32_t{p[0]} << 8) | p[1];
}

std::uint32_t read32(const std::uint8_t* p, bool little) {
    return little ? (read16(p + 2, true) << 16) | read16(p, true) : (read16(p, false) << 16) | read16(p + 2, false);
}

}  // namespace

int exifOrientation(const std::uint8_t* tiff, std::size_t size) {
    if (!tiff || size < 8) return 1;
    bool little = false;
    if (tiff[0] == 'I' && tiff[1] == 'I') little = true;
    else if (!(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    if (read16(tiff + 2, little) != 42) return 1;
    const std::uint64_t ifd = read32(tiff + 4, little);
    if (ifd > size || size - ifd < 2) return 1;
    const std::uint64_t count = read16(tiff + ifd, little);
    const std::uint64_t first = ifd + 2;
    if (12 * count > size - first) return 1;  // a directory that runs past the block is damaged
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* e = tiff + first + 12 * i;
        if (read16(e, little) != kOrientationTag) continue;
        // A SHORT (type 3) with one value, stored at the start of the value field.
        if (read16(e + 2, little) != 3 || read32(e + 4, little) != 1) return 1;
        const std::uint32_t value = read16(e + 8, little);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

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
