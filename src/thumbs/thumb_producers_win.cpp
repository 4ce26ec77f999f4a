#include "thumbs/thumb_producers_win.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <vector>

#include "common/gdi_owner_win.h"
#include "thumbs/file_bytes_win.h"
#include "thumbs/jpeg_layout.h"
#include "thumbs/jpeg_scaled.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_pixels.h"
#include "thumbs/wic_picture_win.h"

namespace {

using namespace Gdiplus;

// The headers of a JPEG, Exif block included, nearly always lie in its first bytes.
constexpr std::uint64_t kHeadBytes = 256 * 1024;
// Larger files are left to GDI+ reading the file itself rather than copied to memory.
constexpr std::uint64_t kMaxBytesInMemory = 512ull * 1024 * 1024;

// Steps 2 to 10 of the thumbnail: the source scaled to fit, centred on the background.
HBITMAP thumbnailFromImage(GpImage* source, int size) {
    UINT w = 0, h = 0;
    DllExports::GdipGetImageWidth(source, &w);
    DllExports::GdipGetImageHeight(source, &h);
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
    std::copy(bgra.begin(), bgra.end(), static_cast<std::uint8_t*>(bits));
    GdiFlush();
    return bitmap;
}

bool isJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The camera's own thumbnail, when it shows the picture at the same place and size.
HBITMAP fromExifThumbnail(const std::vector<std::uint8_t>& head, const JpegLayout& layout, int size) {
    if (!layout.frameFound || !layout.exifThumbnail) return nullptr;
    const std::uint8_t* thumb = head.data() + layout.exifThumbnail->offset;
    const JpegLayout inner = readJpegLayout(thumb, layout.exifThumbnail->length);
    if (!inner.frameFound || !embeddedThumbnailFits(layout.width, layout.height, inner.width, inner.height, size))
        return nullptr;
    UniqueGdipImage image = decodeImageBytes(thumb, layout.exifThumbnail->length);
    if (!image) return nullptr;
    UINT w = 0, h = 0;
    DllExports::GdipGetImageWidth(image.get(), &w);
    DllExports::GdipGetImageHeight(image.get(), &h);
    if (w != inner.width || h != inner.height) return nullptr;  // not what its header said
    return thumbnailFromImage(image.get(), size);
}

// The picture decoded by libjpeg-turbo at the smallest scale that still has at least
// as many pixels as the thumbnail shows of it. A picture the thumbnail enlarges is left
// to the full decode, whose bicubic enlargement looks better than blocks.
HBITMAP fromScaledJpeg(const std::vector<std::uint8_t>& bytes, const JpegLayout& layout, int size) {
    if (!layout.frameFound) return nullptr;
    const FitRect r = fitCentred(layout.width, layout.height, size, size);
    if (r.width <= 0 || r.height <= 0 || layout.width < static_cast<std::uint32_t>(r.width) ||
        layout.height < static_cast<std::uint32_t>(r.height))
        return nullptr;
    Picture picture;
    if (!decodeJpegScaled(bytes.data(), bytes.size(), jpegReductionFor(layout.width, layout.height, r.width, r.height),
                          picture))
        return nullptr;
    if (picture.fullWidth != layout.width || picture.fullHeight != layout.height) return nullptr;
    return bitmapFromPixels(thumbnailPixels(picture, size), size, size);
}

HBITMAP fromFullDecode(const std::vector<std::uint8_t>& bytes, int size) {
    UniqueGdipImage image = decodeImageBytes(bytes.data(), bytes.size());
    return image ? thumbnailFromImage(image.get(), size) : nullptr;
}

HBITMAP imageThumbnail(const std::wstring& path, int size, ThumbRoute& route) {
    std::optional<FileStart> start = readFileStart(path, kHeadBytes);
    if (!start) return nullptr;
    JpegLayout layout;
    if (isJpeg(start->bytes)) {
        layout = readJpegLayout(start->bytes.data(), start->bytes.size());
        if (HBITMAP b = fromExifThumbnail(start->bytes, layout, size)) return route = ThumbRoute::ExifThumbnail, b;
    }
    route = ThumbRoute::FullDecode;
    if (!layout.frameFound) {
        // Other formats: the platform's imaging component decodes them and the picture is
        // reduced a band at a time (for a 12-megapixel PNG under Wine 95 ms, where GDI+
        // took 126 from a copy in memory and 100 from the file, its bicubic drawing
        // included); GDI+ from the file itself for what that cannot do.
        Picture picture;
        if (decodeReducedPicture(path, size, picture)) return bitmapFromPixels(thumbnailPixels(picture, size), size, size);
        return makeImageThumbnailFullDecode(path, size);
    }
    if (start->fileSize > kMaxBytesInMemory) return makeImageThumbnailFullDecode(path, size);
    if (start->bytes.size() < start->fileSize) {
        start = readFileStart(path, kMaxBytesInMemory);
        if (!start) return nullptr;
    }
    if (HBITMAP b = fromScaledJpeg(start->bytes, layout, size)) return route = ThumbRoute::ScaledJpeg, b;
    return fromFullDecode(start->bytes, size);
}

}  // namespace

UniqueGdipImage decodeImageBytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 0xFFFFFFFFu) return UniqueGdipImage();
    UniqueCom<IStream> stream(SHCreateMemStream(data, static_cast<UINT>(size)));  // a copy of the bytes
    if (!stream) return UniqueGdipImage();
    GpBitmap* raw = nullptr;
    const Status status = DllExports::GdipCreateBitmapFromStream(stream.get(), &raw);
    UniqueGdipImage image(raw);
    if (status != Ok) return UniqueGdipImage();
    return image;
}

HBITMAP makeImageThumbnail(const std::wstring& path, int size, ThumbRoute* route) {
    ThumbRoute taken = ThumbRoute::None;
    HBITMAP bitmap = imageThumbnail(path, size, taken);
    if (route) *route = bitmap ? taken : ThumbRoute::None;
    return bitmap;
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
    HRESULT hr = factory.get()->GetImage(wanted, SIIGBF_BIGGERSIZEOK | SIIGBF_THUMBNAILONLY, &bitmap);
    if (FAILED(hr) || !bitmap) {
        bitmap = nullptr;
        hr = factory.get()->GetImage(wanted, SIIGBF_BIGGERSIZEOK | SIIGBF_ICONONLY, &bitmap);
    }
    if (FAILED(hr) || !bitmap) return nullptr;
    return fitShellBitmap(bitmap, size);
}

HBITMAP fitShellBitmap(HBITMAP bitmap, int size) {
    BITMAP desc{};
    if (!GetObjectW(bitmap, sizeof(desc), &desc) || (desc.bmWidth <= size && desc.bmHeight <= size)) return bitmap;
    UniqueGdiObject<HBITMAP> owned(bitmap);
    const int w = desc.bmWidth, h = std::abs(desc.bmHeight);
    BITMAPINFO info = topDown32BitInfo(w, h);
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc || GetDIBits(dc.get(), owned.get(), 0, static_cast<UINT>(h), bgra.data(), &info, DIB_RGB_COLORS) != h)
        return nullptr;
    const Picture picture = overBackground(bgra.data(), w, h);
    return bitmapFromPixels(thumbnailPixels(picture, size), size, size);
}

