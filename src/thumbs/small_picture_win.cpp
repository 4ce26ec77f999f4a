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
#include "thumbs/jpeg_scaled.h"
#include "thumbs/jpeg_layout.h"
#include "thumbs/thumb_pixels.h"

namespace {

using namespace Gdiplus;

// The headers of a JPEG, Exif block included, nearly always lie in its first bytes.
constexpr std::uint64_t kHeadBytes = 256 * 1024;
// Larger files are left to GDI+ reading the file itself rather than copied to memory.
constexpr std::uint64_t kMaxBytesInMemory = 512ull * 1024 * 1024;

// The decoded image reduced by a whole factor r (the mean of each r x r block, the
// blocks at the right and bottom edges as far as the image goes), so that its short
// side keeps at least 4 x minSide pixels: the same box means the one-eighth JPEG decode
// gives, whatever route a picture takes. Transparent pixels are laid over the
// thumbnail background. The image is read in bands of r rows, so a large picture is
// never converted whole.
bool pictureFromImage(GpImage* image, int minSide, Picture& out) {
    UINT w = 0, h = 0;
    DllExports::GdipGetImageWidth(image, &w);
    DllExports::GdipGetImageHeight(image, &h);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    const UINT r = std::max<UINT>(1, std::min(w, h) / static_cast<UINT>(4 * std::max(1, minSide)));
    const int ow = static_cast<int>((w + r - 1) / r), oh = static_cast<int>((h + r - 1) / r);
    out.fullWidth = w;
    out.fullHeight = h;
    out.width = ow;
    out.height = oh;
    out.reduction = static_cast<int>(r);
    out.rgb.assign(static_cast<std::size_t>(ow) * oh * 3, 0);
    const double back[3] = {(kThumbBackground >> 16) & 0xFF, (kThumbBackground >> 8) & 0xFF, kThumbBackground & 0xFF};
    std::vector<double> sums(static_cast<std::size_t>(ow) * 3);
    auto* bitmap = static_cast<GpBitmap*>(image);
    for (int oy = 0; oy < oh; ++oy) {
        const UINT top = static_cast<UINT>(oy) * r, rows = std::min(r, h - top);
        BitmapData data{};
        const GpRect band{0, static_cast<INT>(top), static_cast<INT>(w), static_cast<INT>(rows)};
        if (DllExports::GdipBitmapLockBits(bitmap, &band, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
            return false;
        std::fill(sums.begin(), sums.end(), 0.0);
        for (UINT y = 0; y < rows; ++y) {
            const auto* px = static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
            for (UINT x = 0; x < w; ++x, px += 4) {
                const double alpha = px[3] / 255.0;
                double* sum = &sums[static_cast<std::size_t>(x / r) * 3];
                sum[0] += px[2] * alpha + back[0] * (1 - alpha);
                sum[1] += px[1] * alpha + back[1] * (1 - alpha);
                sum[2] += px[0] * alpha + back[2] * (1 - alpha);
            }
        }
        DllExports::GdipBitmapUnlockBits(bitmap, &data);
        std::uint8_t* dst = out.rgb.data() + static_cast<std::size_t>(oy) * ow * 3;
        for (int ox = 0; ox < ow; ++ox) {
            const double count = static_cast<double>(std::min(r, w - static_cast<UINT>(ox) * r)) * rows;
            for (int k = 0; k < 3; ++k)
                dst[ox * 3 + k] = static_cast<std::uint8_t>(
                    std::clamp(std::lround(sums[static_cast<std::size_t>(ox) * 3 + k] / count), 0L, 255L));
        }
    }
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
    return image && pictureFromImage(image.get(), minSide, out);
}

bool fromReducedJpeg(const std::vector<std::uint8_t>& bytes, const JpegLayout& layout, int minSide, Picture& out) {
    if (!layout.frameFound || (layout.frameMarker != 0xC0 && layout.frameMarker != 0xC1)) return false;
    if (std::min(layout.width, layout.height) / 8 < static_cast<std::uint32_t>(minSide)) return false;
    return decodeJpegScaled(bytes.data(), bytes.size(), 8, out);
}

bool fromFile(const std::wstring& path, int minSide, Picture& out) {
    GpBitmap* raw = nullptr;
    const Status status = DllExports::GdipCreateBitmapFromFile(path.c_str(), &raw);
    UniqueGdipImage image(raw);  // released on every path, whatever the status
    return status == Ok && image && pictureFromImage(image.get(), minSide, out);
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
    // Other formats are decoded by GDI+ from the file itself, which Wine does sooner
    // than from a copy in memory.
    if (!layout.frameFound || start->fileSize > kMaxBytesInMemory) return fromFile(path, minSide, out);
    if (start->bytes.size() < start->fileSize) {
        start = readFileStart(path, kMaxBytesInMemory);
        if (!start) return false;
    }
    if (fromReducedJpeg(start->bytes, layout, minSide, out)) return route = ThumbRoute::ScaledJpeg, true;
    UniqueGdipImage image = decodeImageBytes(start->bytes.data(), start->bytes.size());
    return image && pictureFromImage(image.get(), minSide, out);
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
