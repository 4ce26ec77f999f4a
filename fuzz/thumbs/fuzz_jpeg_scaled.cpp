// The scaled JPEG decode: our handling of libjpeg-turbo's errors and warnings, the
// size checks and the placement of the rows it writes. The first byte picks the scale.
#include <cstddef>
#include <cstdint>

#include "thumbs/jpeg_layout.h"
#include "thumbs/jpeg_scaled.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int reduction = 1 << (data[0] % 4);
    ++data;
    --size;
    // Huge frames only cost time here; the decoder's own limits are tested elsewhere.
    const JpegLayout layout = readJpegLayout(data, size);
    if (std::uint64_t{layout.width} * layout.height > 4u * 1024 * 1024) return 0;
    Picture picture;
    if (decodeJpegScaled(data, size, reduction, picture)) {
        if (picture.width <= 0 || picture.height <= 0 || picture.reduction != reduction ||
            picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
            __builtin_trap();
    }
    return 0;
}
