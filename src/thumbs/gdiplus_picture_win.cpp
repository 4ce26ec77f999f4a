/*
 * Decodes pictures through the flat GDI+ interface and copies finished pictures back into GDI+
 * bitmaps. Both decoders, one for a path and one for memory, open a bitmap and pass it to
 * reduceImage, which feeds it to the box reduction band by band. GDI+ has to be started before any
 * of these calls and stay so while a returned image lives. Owner objects release bitmaps and
 * streams on each return.
 */
#include "thumbs/gdiplus_picture_win.h"

#include <shlwapi.h>

#include <algorithm>

#include "common/com_owner_win.h"
#include "thumbs/box_reduce.h"

using namespace Gdiplus;

namespace {

bool reduceImage(GpBitmap* raw, const ReductionChoice& reduction, Picture& out) {
    UINT w = 0, h = 0;
    DllExports::GdipGetImageWidth(raw, &w);
    DllExports::GdipGetImageHeight(raw, &h);
    // The sizes are cast to signed INT for the lock rectangle, so larger ones are refused.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    // The chosen factor is raised to at least 1, which keeps the band steps below from standing
    // still.
    const UINT factor = static_cast<UINT>(std::max(1, reduction(w, h, 1)));
    startBoxReduction(w, h, static_cast<int>(factor), out);
    for (int b = 0; b < out.height; ++b) {
        // The last band takes what is left: height 10 with factor 4 gives bands of 4, 4 and 2
        // rows.
        const UINT top = static_cast<UINT>(b) * factor, rows = std::min(factor, h - top);
        BitmapData data{};
        const GpRect band{0, static_cast<INT>(top), static_cast<INT>(w), static_cast<INT>(rows)};
        // Only one band is locked at a time, in the premultiplied format addBoxReductionBand
        // expects.
        if (DllExports::GdipBitmapLockBits(raw, &band, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok)
            return false;
        const auto* first = static_cast<const std::uint8_t*>(data.Scan0);
        if (data.Stride > 0) addBoxReductionBand(first, static_cast<std::size_t>(data.Stride), static_cast<int>(rows), b, out);
        // Unlocked before the stride check returns, so a refused band does not leave the bitmap
        // locked.
        DllExports::GdipBitmapUnlockBits(raw, &data);
        if (data.Stride <= 0) return false;  // bottom-up rows: never asked for, not expected
    }
    return true;
}

}  // namespace

bool decodeGdiplusPicture(const std::wstring& path, const ReductionChoice& reduction, Picture& out) {
    GpBitmap* raw = nullptr;
    const Status status = DllExports::GdipCreateBitmapFromFile(path.c_str(), &raw);
    UniqueGdipImage image(raw);  // released on every path, whatever the status
    if (status != Ok || !image) return false;
    return reduceImage(raw, reduction, out);
}

bool decodeGdiplusPicture(const std::uint8_t* data, std::size_t size, const ReductionChoice& reduction, Picture& out) {
    // SHCreateMemStream takes its length as a 32-bit number.
    if (!data || size == 0 || size > 0xFFFFFFFFu) return false;
    // GDI+ reads the stream for as long as the image lives: the stream is released after it.
    UniqueCom<IStream> stream(SHCreateMemStream(data, static_cast<UINT>(size)));
    if (!stream) return false;
    GpBitmap* raw = nullptr;
    const Status status = DllExports::GdipCreateBitmapFromStream(stream.get(), &raw);
    // Declared after the stream, so it is destroyed first.
    UniqueGdipImage image(raw);
    if (status != Ok || !image) return false;
    return reduceImage(raw, reduction, out);
}

UniqueGdipImage imageFromPicture(const Picture& picture) {
    // The pixel buffer must cover the stated size, because the copy below reads it without further
    // checks.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3)
        return UniqueGdipImage();
    GpBitmap* raw = nullptr;
    // With no buffer passed in, GDI+ allocates the pixels itself, so the bitmap does not depend on
    // picture.
    DllExports::GdipCreateBitmapFromScan0(picture.width, picture.height, 0, PixelFormat32bppRGB, nullptr, &raw);
    UniqueGdipImage image(raw);
    if (!image) return UniqueGdipImage();
    const GpRect all(0, 0, picture.width, picture.height);
    BitmapData data{};
    if (DllExports::GdipBitmapLockBits(raw, &all, ImageLockModeWrite, PixelFormat32bppRGB, &data) != Ok)
        return UniqueGdipImage();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* src = picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3;
        // GDI+ chooses the row stride, so each target row is found from it and not from the width.
        auto* dst = static_cast<std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
        for (int x = 0; x < picture.width; ++x, src += 3, dst += 4) {
            // Picture stores red, green, blue; GDI+ keeps 32-bit pixels as blue, green, red and a
            // fourth byte.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = 0xFF;
        }
    }
    DllExports::GdipBitmapUnlockBits(raw, &data);
    return image;
}
