#include "thumbs/picture_source_win.h"

#include <optional>

#include "catalog/file_details.h"
#include "common/file_reader.h"
#include "thumbs/exif_orientation.h"
#include "thumbs/file_bytes_win.h"
#include "thumbs/gdiplus_picture_win.h"
#include "thumbs/jpeg_layout.h"
#include "thumbs/wic_picture_win.h"

namespace {

// The headers of a JPEG, Exif block and its thumbnail included, nearly always lie in its
// first bytes.
constexpr std::uint64_t kHeadBytes = 256 * 1024;
// Larger files are left to the platform's decoders reading the file themselves rather
// than copied to memory.
constexpr std::uint64_t kMaxBytesInMemory = 512ull * 1024 * 1024;

// The picture as stored, and the orientation that turns it upright: from the file at path,
// or from held, the whole picture already in memory (a song's cover).
bool readStoredPicture(const std::wstring& path, std::optional<FileStart> held, const PictureAsk& ask, Picture& out,
                       ThumbRoute& route, int& orientation) {
    const bool inMemory = held.has_value();
    std::optional<FileStart> start = inMemory ? std::move(held) : readFileStart(path, kHeadBytes);
    if (!start) return false;
    const PictureFormat format = pictureFormatOf(start->bytes.data(), start->bytes.size());
    JpegLayout layout;
    if (format == PictureFormat::Jpeg) {
        layout = readJpegLayout(start->bytes.data(), start->bytes.size());
        orientation = layout.orientation;
        if (pictureFromExifThumbnail(start->bytes.data(), start->bytes.size(), layout, ask, out))
            return route = ThumbRoute::ExifThumbnail, true;
    }
    if (format != PictureFormat::Other && start->fileSize <= kMaxBytesInMemory) {
        if (start->bytes.size() < start->fileSize) {
            start = readFileStart(path, kMaxBytesInMemory);
            if (!start) return false;
        }
        if (format == PictureFormat::Jpeg && pictureFromJpeg(start->bytes.data(), start->bytes.size(), layout, ask, out))
            return route = ThumbRoute::ScaledJpeg, true;
        if (format == PictureFormat::Webp &&
            pictureFromWebp(start->bytes.data(), start->bytes.size(), ask, out, orientation))
            return route = ThumbRoute::ScaledWebp, true;
    }
    if (!inMemory) start.reset();
    route = ThumbRoute::FullDecode;
    // A JPEG's orientation is the one its Exif block gave; other formats take what the
    // platform's component reports.
    const bool knownOrientation = format == PictureFormat::Jpeg;
    const ReductionChoice reduction = [&](std::uint32_t w, std::uint32_t h, int reported) {
        return fullDecodeReduction(ask, w, h, knownOrientation ? orientation : reported);
    };
    int reported = 1;
    if (inMemory ? decodePlatformPicture(start->bytes.data(), start->bytes.size(), reduction, out, reported)
                 : decodePlatformPicture(path, reduction, out, reported)) {
        if (!knownOrientation) orientation = reported;
        return true;
    }
    if (!knownOrientation) orientation = 1;
    return inMemory ? decodeGdiplusPicture(start->bytes.data(), start->bytes.size(), reduction, out)
                    : decodeGdiplusPicture(path, reduction, out);
}

bool loadUpright(const std::wstring& path, std::optional<FileStart> held, const PictureAsk& ask, Picture& out,
                 ThumbRoute* route) {
    Picture picture;
    ThumbRoute taken = ThumbRoute::None;
    int orientation = 1;
    const bool made = readStoredPicture(path, std::move(held), ask, picture, taken, orientation) && picture.width > 0 &&
                      picture.height > 0;
    if (route) *route = made ? taken : ThumbRoute::None;
    if (!made) return false;
    orientPicture(picture, orientation);
    out = std::move(picture);
    return true;
}

}  // namespace

bool loadPicture(const std::wstring& path, const PictureAsk& ask, Picture& out, ThumbRoute* route) {
    return loadUpright(path, std::nullopt, ask, out, route);
}

bool loadCoverPicture(const std::wstring& path, const PictureAsk& ask, Picture& out, ThumbRoute* route) {
    FileStart cover;
    {
        // Closed again before decoding, like a picture's file.
        FileReader reader(path);
        if (reader.isOpen()) cover.bytes = readFileCover(reader);
    }
    if (route) *route = ThumbRoute::None;
    if (cover.bytes.empty()) return false;
    cover.fileSize = cover.bytes.size();
    return loadUpright(path, std::move(cover), ask, out, route);
}
