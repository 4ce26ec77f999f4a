#pragma once
// The decisions of the picture source (picture_source_win.h) and the routes that need
// nothing but the file's bytes: which pixels a user of a picture needs, by how much a
// decode may reduce the picture, and the JPEG and WebP decodes from memory. Pictures
// come out as stored; the source turns them upright.
#include <cstddef>
#include <cstdint>

#include "thumbs/jpeg_layout.h"
#include "thumbs/picture.h"

// How a picture was read.
enum class ThumbRoute { None, ExifThumbnail, ScaledJpeg, ScaledWebp, FullDecode };

// What the user of a picture will do with it.
struct PictureAsk {
    // Show it fitted into a box of this size (thumb_geometry.h): the copy needs the
    // pixels of the fitted rectangle, and a decode that cannot scale exactly keeps twice
    // that. Used when minSide is 0.
    int boxWidth = 0;
    int boxHeight = 0;
    // Compare it with other pictures: at least minSide pixels on each side; a decode
    // reduces by whole blocks to no less than 4 x minSide on the short side, the box
    // means the one-eighth JPEG decode gives, so that every route agrees.
    int minSide = 0;
};

inline PictureAsk fitInto(int width, int height) { return PictureAsk{width, height, 0}; }
inline PictureAsk atLeast(int minSide) { return PictureAsk{0, 0, minSide}; }

// The pixels a copy needs, in the stored orientation, of a picture stored w x h that
// the orientation turns upright. At least 1 x 1.
struct PixelNeed {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
};
PixelNeed pixelsNeeded(const PictureAsk& ask, std::uint32_t w, std::uint32_t h, int orientation);

// The whole factor a full decode of a w x h picture reduces it by: box means to twice
// the pixels needed (a quarter of the work of a bicubic drawing's source), or for a
// comparison down to 4 x minSide on the short side. 1 when the picture is shown enlarged.
int fullDecodeReduction(const PictureAsk& ask, std::uint32_t w, std::uint32_t h, int orientation);

enum class PictureFormat { Jpeg, Webp, Other };
// The format the file's first bytes announce.
PictureFormat pictureFormatOf(const std::uint8_t* data, std::size_t size);

// The thumbnail the camera embedded in the Exif block of the JPEG whose first bytes are
// data (layout read from them), when it shows the whole picture (its shape) with the
// pixels needed. The camera stores it unturned, like the picture.
bool pictureFromExifThumbnail(const std::uint8_t* data, std::size_t size, const JpegLayout& layout,
                              const PictureAsk& ask, Picture& out);

// The whole JPEG file decoded by libjpeg-turbo at the smallest scale that keeps the
// pixels needed. For a comparison only a one-eighth decode is taken (the box means every
// route gives); false otherwise, and whenever the decoder cannot (CMYK, damage).
bool pictureFromJpeg(const std::uint8_t* data, std::size_t size, const JpegLayout& layout, const PictureAsk& ask,
                     Picture& out);

// The whole WebP file decoded by libwebp at the scale that keeps twice the pixels needed
// (its first frame when animated); orientation receives its Exif orientation.
bool pictureFromWebp(const std::uint8_t* data, std::size_t size, const PictureAsk& ask, Picture& out,
                     int& orientation);
