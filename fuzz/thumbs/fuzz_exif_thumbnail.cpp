// The Exif thumbnail finder on a TIFF structure of any content.
#include <cstddef>
#include <cstdint>

#include "thumbs/jpeg_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<ByteRange> thumb = findExifThumbnail(data, size);
    if (thumb && (thumb->offset > size || thumb->length > size - thumb->offset)) __builtin_trap();
    return 0;
}
