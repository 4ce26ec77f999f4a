// The Exif Orientation reader on a TIFF structure of any content, and turning a small
// picture made of the same bytes by the value it gives.
#include <cstddef>
#include <cstdint>

#include "thumbs/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int orientation = exifOrientation(data, size);
    if (orientation < 1 || orientation > 8) __builtin_trap();
    if (size < 2) return 0;
    Picture picture;
    picture.width = 1 + data[0] % 7;
    picture.height = 1 + data[1] % 5;
    picture.fullWidth = static_cast<std::uint32_t>(picture.width) * 3;
    picture.fullHeight = static_cast<std::uint32_t>(picture.height) * 3;
    picture.reduction = 3;
    picture.rgb.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3, 0);
    for (std::size_t i = 0; i < picture.rgb.size(); ++i) picture.rgb[i] = data[i % size];
    const Picture before = picture;
    orientPicture(picture, orientation);
    if (picture.rgb.size() != before.rgb.size() ||
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3 != picture.rgb.size())
        __builtin_trap();
    // Turning back restores every pixel: 6 and 8 undo each other, the rest undo themselves.
    orientPicture(picture, orientation == 6 ? 8 : orientation == 8 ? 6 : orientation);
    if (picture.rgb != before.rgb || picture.width != before.width || picture.fullWidth != before.fullWidth)
        __builtin_trap();
    return 0;
}
