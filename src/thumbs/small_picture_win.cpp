#include "thumbs/small_picture_win.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "duplicates/picture_hash.h"
#include "thumbs/file_bytes_win.h"
#include "thumbs/gdiplus_owner_win.h"
#include "thumbs/grey_square.h"
#include "thumbs/jpeg_eighth.h"
#include "thumbs/jpeg_layout.h"
#include "thumbs/thumb_pixels.h"

namespace {

using namespace Gdiplus;

// The headers of a JPEG, Exif block included, nearly always lie in its first bytes.
constexpr std::uint64_t kHeadBytes = 256 * 1024;
// Larger files are left to GDI+ reading the file itself rather than copied to memory.
constexpr std::uint64_t kMaxBytesInMemory = 512ull * 1024 * 1024;

struct GdipAttributesTraits {
    using Handle = GpImageAttributes*;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { DllExports::GdipDisposeImageAttributes(handle); }
};
using UniqueGdipAttributes = UniqueHandle<GdipAttributesTraits>;

// The image drawn at most maxSide pixels on its long side (never enlarged) over the
// thumbnail background. Edges are mirrored while scaling, so the border pixels are
// not mixed with the background.
bool pictureFromImage(GpImage* image, int maxSide, Picture& out) {
    UINT w = 0, h = 0;
    DllExports::GdipGetImageWidth(image, &w);
    DllExports::GdipGetImageHeight(image, &h);
    if (w == 0 || h == 0) return false;
    const double scale = std::min(1.0, static_cast<double>(maxSide) / std::max(w, h));
    const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
    GpBitmap* rawTarget = nullptr;
    DllExports::GdipCreateBitmapFromScan0(tw, th, 0, PixelFormat32bppARGB, nullptr, &rawTarget);
    UniqueGdipImage target(rawTarget);
    if (!target) return false;
    {
        GpGraphics* rawGraphics = nullptr;
        DllExports::GdipGetImageGraphicsContext(target.get(), &rawGraphics);
        UniqueGdipGraphics graphics(rawGraphics);
        GpImageAttributes* rawAttributes = nullptr;
        DllExports::GdipCreateImageAttributes(&rawAttributes);
        UniqueGdipAttributes attributes(rawAttributes);
        if (!graphics || !attributes) return false;
        DllExports::GdipSetImageAttributesWrapMode(attributes.get(), WrapModeTileFlipXY, 0, FALSE);
        DllExports::GdipSetInterpolationMode(graphics.get(), InterpolationModeHighQualityBicubic);
        DllExports::GdipSetPixelOffsetMode(graphics.get(), PixelOffsetModeHighQuality);
        DllExports::GdipGraphicsClear(graphics.get(), kThumbBackground);
        if (DllExports::GdipDrawImageRectRectI(graphics.get(), image, 0, 0, tw, th, 0, 0, static_cast<INT>(w),
                                               static_cast<INT>(h), UnitPixel, attributes.get(), nullptr,
                                               nullptr) != Ok)
            return false;
    }
    BitmapData data{};
    const GpRect all{0, 0, tw, th};
    auto* bitmap = static_cast<GpBitmap*>(target.get());
    if (DllExports::GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
        return false;
    out.fullWidth = w;
    out.fullHeight = h;
    out.width = tw;
    out.height = th;
    out.reduction = 1;  // the pixels show the whole picture
    out.rgb.resize(static_cast<std::size_t>(tw) * th * 3);
    for (int y = 0; y < th; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
        std::uint8_t* dst = out.rgb.data() + static_cast<std::size_t>(y) * tw * 3;
        for (int x = 0; x < tw; ++x, row += 4, dst += 3) {
            dst[0] = row[2];
            dst[1] = row[1];
            dst[2] = row[0];
        }
    }
    DllExports::GdipBitmapUnlockBits(bitmap, &data);
    return true;
}

bool isJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The camera's own thumbnail, when it has the picture's shape.
bool fromExifThumbnail(const std::vector<std::uint8_t>& head, const JpegLayout& layout, int minSide, Picture& out) {
    if (!layout.frameFound || !layout.exifThumbnail) return false;
    const std::uint8_t* thumb = head.data() + layout.exifThumbnail->offset;
    const JpegLayout inner = readJpegLayout(thumb, layout.exifThumbnail->length);
    if (!inner.frameFound || std::min(inner.width, inner.height) < static_cast<std::uint32_t>(minSide) ||
        !embeddedThumbnailFits(layout.width, layout.height, inner.width, inner.height, 2 * minSide))
        return false;
    UniqueGdipImage image = decodeImageBytes(thumb, layout.exifThumbnail->length);
    if (!image || !pictureFromImage(image.get(), 4 * minSide, out)) return false;
    out.fullWidth = layout.width;  // the thumbnail stands for the whole picture
    out.fullHeight = layout.height;
    return true;
}

bool fromReducedJpeg(const std::vector<std::uint8_t>& bytes, const JpegLayout& layout, int minSide, Picture& out) {
    if (!layout.frameFound || (layout.frameMarker != 0xC0 && layout.frameMarker != 0xC1)) return false;
    if (std::min(layout.width, layout.height) / 8 < static_cast<std::uint32_t>(minSide)) return false;
    return decodeJpegEighth(bytes.data(), bytes.size(), out);
}

bool fromFile(const std::wstring& path, int minSide, Picture& out) {
    GpBitmap* raw = nullptr;
    const Status status = DllExports::GdipCreateBitmapFromFile(path.c_str(), &raw);
    UniqueGdipImage image(raw);  // released on every path, whatever the status
    return status == Ok && image && pictureFromImage(image.get(), 4 * minSide, out);
}

bool smallPicture(const std::wstring& path, int minSide, Picture& out, ThumbRoute& route) {
    std::optional<FileStart> start = readFileStart(path, kHeadBytes);
    if (!start) return false;
    JpegLayout layout;
    if (isJpeg(start->bytes)) {
        layout = readJpegLayout(start->bytes.data(), start->bytes.size());
        if (fromExifThumbnail(start->bytes, layout, minSide, out)) return route = ThumbRoute::ExifThumbnail, true;
    }
    route = ThumbRoute::FullDecode;
    if (start->fileSize > kMaxBytesInMemory) return fromFile(path, minSide, out);
    if (start->bytes.size() < start->fileSize) {
        start = readFileStart(path, kMaxBytesInMemory);
        if (!start) return false;
    }
    if (layout.frameFound && fromReducedJpeg(start->bytes, layout, minSide, out))
        return route = ThumbRoute::ReducedJpeg, true;
    UniqueGdipImage image = decodeImageBytes(start->bytes.data(), start->bytes.size());
    return image && pictureFromImage(image.get(), 4 * minSide, out);
}

}  // namespace

bool makeSmallPicture(const std::wstring& path, int minSide, Picture& out, ThumbRoute* route) {
    ThumbRoute taken = ThumbRoute::None;
    out = Picture{};
    const bool made = smallPicture(path, minSide, out, taken);
    if (route) *route = made ? taken : ThumbRoute::None;
    if (!made) out = Picture{};
    return made;
}

bool makeSmallPictureFullDecode(const std::wstring& path, int minSide, Picture& out) {
    out = Picture{};
    return fromFile(path, minSide, out);
}

std::optional<std::uint64_t> hashPictureFile(const std::wstring& path) {
    Picture picture;
    GreySquare grey;
    if (!makeSmallPicture(path, kHashSide, picture) || !greySquareOf(picture, grey)) return std::nullopt;
    return perceptualHash(grey);
}
