// The walk over a JPEG's marker segments, Exif block and embedded thumbnail included.
#include <cstddef>
#include <cstdint>

#include "thumbs/jpeg_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JpegLayout layout = readJpegLayout(data, size);
    if (layout.exifThumbnail) {
        // What it found must lie inside the bytes: the thumbnail is read from there.
        if (layout.exifThumbnail->offset > size || layout.exifThumbnail->length > size - layout.exifThumbnail->offset)
            __builtin_trap();
        readJpegLayout(data + layout.exifThumbnail->offset, layout.exifThumbnail->length);
    }
    return 0;
}
