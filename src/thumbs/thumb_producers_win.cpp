/*
 * Turns image files, song covers and videos into square bitmaps whose handles pass to the caller,
 * with null for failure. Images and covers are loaded into a Picture at a size chosen for the
 * square, then either drawn by GDI+ or averaged and copied into a new bitmap. Videos get a bitmap
 * from the shell instead, which is read back as raw pixels and rebuilt as a cell of the same form.
 * GDI+ must already be started for the drawn routes, and COM initialised on the calling thread for
 * the video one.
 */
#include "thumbs/thumb_producers_win.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/com_owner_win.h"
#include "common/gdi_owner_win.h"
#include "thumbs/gdiplus_owner_win.h"
#include "thumbs/gdiplus_picture_win.h"
#include "thumbs/picture_source_win.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_pixels.h"

namespace {

using namespace Gdiplus;

// The source scaled to fit, centred on the background, drawn by GDI+ (bicubic).
HBITMAP thumbnailFromImage(GpImage* source, int size) {
    UINT w = 0, h = 0;
    DllExports::GdipGetImageWidth(source, &w);
    DllExports::GdipGetImageHeight(source, &h);
    // The sizes start at zero, so a size query that fails without writing one ends here too,
    // before the fit has to work with a zero side.
    if (w == 0 || h == 0) return nullptr;
    GpBitmap* rawTarget = nullptr;
    DllExports::GdipCreateBitmapFromScan0(size, size, 0, PixelFormat32bppARGB, nullptr, &rawTarget);
    UniqueGdipImage target(rawTarget);
    if (!target) return nullptr;
    GpGraphics* rawGraphics = nullptr;
    DllExports::GdipGetImageGraphicsContext(target.get(), &rawGraphics);
    UniqueGdipGraphics graphics(rawGraphics);
    if (graphics) {
        DllExports::GdipSetInterpolationMode(graphics.get(), InterpolationModeHighQualityBicubic);
        DllExports::GdipSetSmoothingMode(graphics.get(), SmoothingModeHighQuality);
        DllExports::GdipSetPixelOffsetMode(graphics.get(), PixelOffsetModeHighQuality);
        DllExports::GdipGraphicsClear(graphics.get(), kThumbBackground);
        // A 400 x 200 source in a 64 square gets 64 x 32 at (0, 16), leaving background bands of
        // 16 rows above and below.
        const FitRect r = fitCentred(w, h, size, size);
        DllExports::GdipDrawImageRectI(graphics.get(), source, r.x, r.y, r.width, r.height);
    }
    graphics.reset();  // the drawing is finished before the conversion
    HBITMAP bitmap = nullptr;
    if (DllExports::GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(target.get()), &bitmap, 0) != Ok) return nullptr;
    return bitmap;
}

// The description of a top-down 32-bit bitmap: rows from the top, four bytes a pixel.
BITMAPINFO topDown32BitInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // The negative height is what makes the rows run top down, matching the pixel buffers used
    // here; a positive one would turn the picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A top-down 32-bit bitmap holding the given pixels.
HBITMAP bitmapFromPixels(const std::vector<std::uint8_t>& bgra, int width, int height) {
    BITMAPINFO info = topDown32BitInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // The length copied comes from the vector, not from width and height, so the vector must hold
    // no more than width x height x 4 bytes. Rows of 32-bit pixels need no padding, which lets one
    // copy serve for all of them.
    std::copy(bgra.begin(), bgra.end(), static_cast<std::uint8_t*>(bits));
    GdiFlush();
    return bitmap;
}

// A picture the square shows smaller is area-averaged into it; one it enlarges is
// drawn bicubic, which looks better than blocks.
HBITMAP thumbnailFromPicture(const Picture& picture, int size) {
    const FitRect r = fitCentred(picture.fullWidth, picture.fullHeight, size, size);
    // Only pixels still at full size can be enlarged: a 40 x 20 picture is drawn 64 x 32 in a 64
    // square and goes to GDI+. Pixels already reduced while decoding are averaged even if fewer
    // than the rectangle needs. If GDI+ gives no image, the averaging below takes over.
    if (picture.reduction <= 1 && (r.width > picture.width || r.height > picture.height))
        if (UniqueGdipImage image = imageFromPicture(picture)) return thumbnailFromImage(image.get(), size);
    return bitmapFromPixels(thumbnailPixels(picture, size), size, size);
}

}  // namespace

HBITMAP makeImageThumbnail(const std::wstring& path, int size, ThumbRoute* route) {
    Picture picture;
    ThumbRoute taken = ThumbRoute::None;
    HBITMAP bitmap = loadPicture(path, fitInto(size, size), picture, &taken) ? thumbnailFromPicture(picture, size)
                                                                               : nullptr;
    // The route is reported only with a bitmap: a picture that loaded but could not be made into
    // one still gives None.
    if (route) *route = bitmap ? taken : ThumbRoute::None;
    return bitmap;
}

HBITMAP makeCoverThumbnail(const std::wstring& path, int size) {
    Picture picture;
    return loadCoverPicture(path, fitInto(size, size), picture) ? thumbnailFromPicture(picture, size) : nullptr;
}

HBITMAP makeImageThumbnailFullDecode(const std::wstring& path, int size) {
    GpBitmap* raw = nullptr;
    const Status status = DllExports::GdipCreateBitmapFromFile(path.c_str(), &raw);
    UniqueGdipImage source(raw);  // released on every path, whatever the status
    if (status != Ok || !source) return nullptr;
    return thumbnailFromImage(source.get(), size);
}

HBITMAP makeVideoThumbnail(const std::wstring& path, int size) {
    IShellItemImageFactory* rawFactory = nullptr;
    if (FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&rawFactory))) || !rawFactory)
        return nullptr;
    UniqueCom<IShellItemImageFactory> factory(rawFactory);
    const SIZE wanted{size, size};
    HBITMAP bitmap = nullptr;
    // Asking for a thumbnail only makes the shell fail rather than quietly substitute an icon, so
    // the icon is a separate second request. The shell may return a larger bitmap than wanted,
    // hence the fitting at the end.
    HRESULT hr = factory.get()->GetImage(wanted, SIIGBF_BIGGERSIZEOK | SIIGBF_THUMBNAILONLY, &bitmap);
    if (FAILED(hr) || !bitmap) {
        // Cleared so that the check after the second request sees only what that request returned.
        bitmap = nullptr;
        hr = factory.get()->GetImage(wanted, SIIGBF_BIGGERSIZEOK | SIIGBF_ICONONLY, &bitmap);
    }
    if (FAILED(hr) || !bitmap) return nullptr;
    return fitShellBitmap(bitmap, size);
}

HBITMAP fitShellBitmap(HBITMAP bitmap, int size) {
    // Owned before the first check, so each return below releases the shell's bitmap; the result
    // is always a new one.
    UniqueGdiObject<HBITMAP> owned(bitmap);
    BITMAP desc{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(desc), &desc) || desc.bmWidth <= 0 || desc.bmHeight == 0) return nullptr;
    const int w = desc.bmWidth, h = std::abs(desc.bmHeight);
    BITMAPINFO info = topDown32BitInfo(w, h);
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    // GetDIBits converts whatever depth and row order the bitmap has into the layout described by
    // info. It returns the number of rows copied, so a partial read is refused as well.
    if (!dc || GetDIBits(dc.get(), owned.get(), 0, static_cast<UINT>(h), bgra.data(), &info, DIB_RGB_COLORS) != h)
        return nullptr;
    Picture picture = overBackground(bgra.data(), w, h);
    if (w <= size && h <= size) {
        // An icon smaller than the cell: centred as it is, not blown up.
        std::vector<std::uint8_t> cell = thumbnailPixels(Picture{}, size);
        // A 48 x 32 icon in a 64 cell starts at (8, 16). When the spare space is odd, the extra
        // pixel falls on the right or bottom: width 33 leaves 15 on the left and 16 on the right.
        const int x0 = (size - w) / 2, y0 = (size - h) / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* src = &picture.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                std::uint8_t* dst = &cell[(static_cast<std::size_t>(y0 + y) * size + x0 + x) * 4];
                // The picture holds red, green, blue and the cell blue, green, red, so the order
                // is swapped; the cell's alpha byte is left as it was.
                dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
            }
        return bitmapFromPixels(cell, size, size);
    }
    return bitmapFromPixels(thumbnailPixels(picture, size), size, size);
}
