/*
 * Recognises a picture file by its first bytes and produces pixels for a request from an embedded
 * Exif thumbnail, a scaled JPEG decode or a scaled WebP decode. A request works in one of two
 * modes: a positive minSide sets a least length for both sides, otherwise the picture is fitted
 * into a box. Sizes are compared in the stored orientation, before any turning. Each route decodes
 * into a local picture and moves it to out only on success, so a false result leaves out unchanged
 * for the next attempt.
 */
#include "thumbs/picture_source.h"

#include <algorithm>
#include <cstring>

#include "thumbs/exif_orientation.h"
#include "thumbs/jpeg_scaled.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_pixels.h"
#include "thumbs/webp_picture.h"

PixelNeed pixelsNeeded(const PictureAsk& ask, std::uint32_t w, std::uint32_t h, int orientation) {
    if (ask.minSide > 0) {
        const auto side = static_cast<std::uint32_t>(ask.minSide);
        return PixelNeed{side, side};
    }
    // The box holds the upright picture; the decoders see it as stored.
    const bool swap = orientationSwapsSides(orientation);
    const FitRect r = fitCentred(swap ? h : w, swap ? w : h, ask.boxWidth, ask.boxHeight);
    // At least 1 per side, which also keeps the divisions in fullDecodeReduction away from zero.
    const PixelNeed upright{static_cast<std::uint32_t>(std::max(1, r.width)),
                            static_cast<std::uint32_t>(std::max(1, r.height))};
    // Turned back to stored order: an upright fit of 75 x 100 needs 100 x 75 stored pixels.
    return swap ? PixelNeed{upright.height, upright.width} : upright;
}

// Leaves spare pixels for later shrinking: about four times minSide, or twice the box fit. For
// 4000 x 3000, minSide 100 gives 3000 / 400 = 7, while a need of 200 x 150 gives 10. The result
// need not be a power of two.
int fullDecodeReduction(const PictureAsk& ask, std::uint32_t w, std::uint32_t h, int orientation) {
    if (ask.minSide > 0)
        return static_cast<int>(std::max<std::uint32_t>(1, std::min(w, h) / (4 * static_cast<std::uint32_t>(ask.minSide))));
    const PixelNeed need = pixelsNeeded(ask, w, h, orientation);
    if (need.width > w || need.height > h) return 1;
    return static_cast<int>(std::max<std::uint32_t>(1, std::min(w / (2 * need.width), h / (2 * need.height))));
}

PictureFormat pictureFormatOf(const std::uint8_t* data, std::size_t size) {
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureFormat::Jpeg;
    // Bytes 4 to 7 hold the RIFF chunk size, which varies, so they are not compared.
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return PictureFormat::Webp;
    return PictureFormat::Other;
}

bool pictureFromExifThumbnail(const std::uint8_t* data, std::size_t size, const JpegLayout& layout,
                              const PictureAsk& ask, Picture& out) {
    if (!layout.frameFound || !layout.exifThumbnail) return false;
    const ByteRange range = *layout.exifThumbnail;
    if (range.offset > size || range.length > size - range.offset) return false;
    const std::uint8_t* thumb = data + range.offset;
    // Reading only the thumbnail's headers first lets one that is too small or of the wrong shape
    // be turned down without decoding it.
    const JpegLayout inner = readJpegLayout(thumb, range.length);
    if (!inner.frameFound) return false;
    const PixelNeed need = pixelsNeeded(ask, layout.width, layout.height, layout.orientation);
    const int shapeBox = ask.minSide > 0 ? 2 * ask.minSide : std::max(ask.boxWidth, ask.boxHeight);
    if (inner.width < need.width || inner.height < need.height ||
        !embeddedThumbnailFits(layout.width, layout.height, inner.width, inner.height, shapeBox))
        return false;
    Picture picture;
    // Decoded at full size, since the checks above were made on the thumbnail's unreduced
    // dimensions.
    if (!decodeJpegScaled(thumb, range.length, 1, picture) || picture.fullWidth != inner.width ||
        picture.fullHeight != inner.height)
        return false;  // not what its header said
    out = std::move(picture);
    return true;
}

bool pictureFromJpeg(const std::uint8_t* data, std::size_t size, const JpegLayout& layout, const PictureAsk& ask,
                     Picture& out) {
    if (!layout.frameFound || layout.width == 0 || layout.height == 0) return false;
    int reduction = 8;
    if (ask.minSide > 0) {
        // With minSide, only baseline and extended sequential Huffman frames are taken here;
        // others, such as progressive ones, return false.
        if (layout.frameMarker != 0xC0 && layout.frameMarker != 0xC1) return false;
        // The division rounds down: for minSide 200 a shorter side of 1600 passes, but 1599 gives
        // 199 and fails.
        if (std::min(layout.width, layout.height) / 8 < static_cast<std::uint32_t>(ask.minSide)) return false;
    } else {
        const PixelNeed need = pixelsNeeded(ask, layout.width, layout.height, layout.orientation);
        // A 4000 x 3000 picture needing 400 x 300 is reduced by 8 to 500 x 375; needing 600 x 450,
        // it is reduced by 4.
        reduction = jpegReductionFor(layout.width, layout.height, static_cast<int>(need.width),
                                     static_cast<int>(need.height));
    }
    Picture picture;
    // The reduction was chosen from the layout's size, so a decoder that reports another size
    // makes the result unusable.
    if (!decodeJpegScaled(data, size, reduction, picture) || picture.fullWidth != layout.width ||
        picture.fullHeight != layout.height)
        return false;
    out = std::move(picture);
    return true;
}

bool pictureFromWebp(const std::uint8_t* data, std::size_t size, const PictureAsk& ask, Picture& out,
                     int& orientation) {
    const std::optional<WebpInfo> info = readWebpInfo(data, size);
    if (!info || info->width == 0 || info->height == 0) return false;
    int reduction = 1;
    if (ask.minSide > 0) {
        reduction = fullDecodeReduction(ask, info->width, info->height, info->orientation);
    } else {
        // libwebp decodes every pixel whatever the scale and only its output shrinks: twice
        // the pixels shown cost next to nothing more and area-average into smoother edges.
        const PixelNeed need = pixelsNeeded(ask, info->width, info->height, info->orientation);
        reduction = webpReductionFor(info->width, info->height, 2 * static_cast<int>(need.width),
                                     2 * static_cast<int>(need.height));
    }
    Picture picture;
    if (!decodeWebpScaled(data, size, reduction, picture)) return false;
    out = std::move(picture);
    // Set only on success, like out; the JPEG routes take their orientation from the layout
    // instead.
    orientation = info->orientation;
    return true;
}
