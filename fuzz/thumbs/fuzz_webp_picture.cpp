// The WebP reader: the header and EXIF chunk reading, the size checks, the placement of
// the first frame on the canvas and the layering over the background, around libwebp's
// demuxer and scaled decoder. The first byte picks the reduction besides 1.
#include <cstddef>
#include <cstdint>

#include "thumbs/webp_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int reductions[2] = {1, 2 + data[0] % 15};
    ++data;
    --size;
    const std::optional<WebpInfo> info = readWebpInfo(data, size);
    if (info && (info->orientation < 1 || info->orientation > 8)) __builtin_trap();
    // Huge canvases only cost time here; the decoder's own limits are tested elsewhere.
    if (info && std::uint64_t{info->width} * info->height > 4u * 1024 * 1024) return 0;
    for (int reduction : reductions) {
        Picture picture;
        if (!decodeWebpScaled(data, size, reduction, picture)) continue;
        const std::uint32_t r = static_cast<std::uint32_t>(reduction);
        if (picture.reduction != reduction || picture.fullWidth == 0 || picture.fullHeight == 0 ||
            picture.width != static_cast<int>((picture.fullWidth + r - 1) / r) ||
            picture.height != static_cast<int>((picture.fullHeight + r - 1) / r) ||
            picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
            __builtin_trap();
        if (info && (info->width != picture.fullWidth || info->height != picture.fullHeight)) __builtin_trap();
    }
    return 0;
}
