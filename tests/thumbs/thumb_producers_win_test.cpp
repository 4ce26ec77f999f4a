#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include <windows.h>
#include <shlwapi.h>

#include "common/com_owner_win.h"
#include "common/gdi_owner_win.h"
#include "support/bitmap_read_win.h"
#include "support/exif_segment.h"
#include "support/photo_files_win.h"
#include "support/temp_photo_folder_win.h"
#include "thumbs/gdiplus_owner_win.h"
#include "thumbs/jpeg_scaled.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_producers_win.h"

namespace fs = std::filesystem;

namespace {

// Each test's files in a folder of their own.
class TempFolder : public photos::TempPhotoFolder {
public:
    TempFolder() : photos::TempPhotoFolder(L"orvane_thumbs_") {}
};

using Read = photos::BitmapPixels;
using photos::readBitmap;

constexpr std::array<int, 3> kGrey{245, 245, 245};

// A GDI+ image decoded from bytes in memory; null on failure.
UniqueGdipImage decodeImageBytes(const std::vector<std::uint8_t>& bytes) {
    UniqueCom<IStream> stream(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
    if (!stream) return UniqueGdipImage();
    Gdiplus::GpBitmap* raw = nullptr;
    const Gdiplus::Status status = Gdiplus::DllExports::GdipCreateBitmapFromStream(stream.get(), &raw);
    UniqueGdipImage image(raw);
    return status == Gdiplus::Ok ? std::move(image) : UniqueGdipImage();
}

// Checks that a 64 x 64 thumbnail shows the background outside rect and, well inside
// it, something of the picture's colour.
void expectPlacement(const Read& thumb, const FitRect& rect, std::array<int, 3> inside, int tolerance) {
    ASSERT_EQ(thumb.width, 64);
    ASSERT_EQ(thumb.height, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool in = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            // Pixels at the rectangle's edge may blend with the background.
            const bool edge = in && (x == rect.x || y == rect.y || x == rect.x + rect.width - 1 ||
                                     y == rect.y + rect.height - 1);
            if (edge) continue;
            const std::array<int, 3> want = in ? inside : kGrey;
            const int tol = in ? tolerance : 0;
            const std::array<int, 3> got = thumb.rgb(x, y);
            for (int k = 0; k < 3; ++k)
                ASSERT_LE(std::abs(got[k] - want[k]), tol) << "pixel " << x << "," << y << " channel " << k;
        }
}

std::uint32_t rgbOf(std::array<int, 3> c) {
    return (static_cast<std::uint32_t>(c[0]) << 16) | (static_cast<std::uint32_t>(c[1]) << 8) | static_cast<std::uint32_t>(c[2]);
}

TEST(ImageThumbnail, ThePictureFitsTheSquareCentredOnGrey) {
    TempFolder folder;
    const std::array<int, 3> red{200, 30, 40};
    struct Case {
        int w, h;
        FitRect rect;
    };
    const Case cases[] = {
        {640, 480, {0, 8, 64, 48}},
        {100, 300, {21, 0, 21, 64}},
        {32, 32, {0, 0, 64, 64}},   // enlarged
        {1, 1000, {32, 0, 0, 64}},  // nothing of the picture shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const fs::path file = folder.write(L"p" + std::to_wstring(c.w) + L"x" + std::to_wstring(c.h) + L".png",
                                           photos::encodePng(photos::makePixels(c.w, c.h, [&](int, int) { return rgbOf(red); })));
        for (bool plain : {false, true}) {
            UniqueGdiObject<HBITMAP> bitmap(plain ? makeImageThumbnailFullDecode(file.wstring(), 64)
                                                  : makeImageThumbnail(file.wstring(), 64));
            ASSERT_TRUE(bitmap) << plain;
            expectPlacement(readBitmap(bitmap.get()), c.rect, red, 2);
        }
    }
}

TEST(ImageThumbnail, TransparentPixelsShowTheBackground) {
    // A wide PNG, transparent on its left half and red on its right, large enough to be
    // reduced on the way (1,000 x 500 into a 64 x 32 rectangle).
    TempFolder folder;
    const std::array<int, 3> red{200, 30, 40};
    photos::Pixels pixels = photos::makePixels(1000, 500, [&](int, int) { return rgbOf(red); });
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 1000; ++x) pixels.bgra[(static_cast<std::size_t>(y) * 1000 + x) * 4 + 3] = x < 500 ? 0 : 255;
    const fs::path file = folder.write(L"half.png", photos::encodePngWithAlpha(pixels));
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "ours");
        UniqueGdiObject<HBITMAP> bitmap(plain ? makeImageThumbnailFullDecode(file.wstring(), 64)
                                              : makeImageThumbnail(file.wstring(), 64));
        ASSERT_TRUE(bitmap);
        const Read thumb = readBitmap(bitmap.get());
        // Where the halves meet, the columns blend; away from there each shows its own.
        for (int y = 17; y < 47; ++y) {
            for (int x = 1; x < 30; ++x) ASSERT_EQ(thumb.rgb(x, y), kGrey) << x << "," << y;
            for (int x = 34; x < 63; ++x)
                for (int k = 0; k < 3; ++k) ASSERT_LE(std::abs(thumb.rgb(x, y)[k] - red[k]), 2) << x << "," << y;
        }
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(thumb.rgb(x, 8), kGrey);  // above and below the picture
            ASSERT_EQ(thumb.rgb(x, 56), kGrey);
        }
    }
}

TEST(ImageThumbnail, BrokenEmptyOrMissingFilesGiveNoBitmap) {
    TempFolder folder;
    std::vector<std::uint8_t> noise(5000);
    std::mt19937 rng(3);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    std::vector<std::uint8_t> jpegHeadOnly = photos::encodeJpeg(photos::makePixels(800, 600, [](int x, int) { return x * 0x010101u % 0xFFFFFF; }), 90);
    jpegHeadOnly.resize(600);  // headers, then nothing of the picture
    const fs::path files[] = {
        folder.write(L"noise.jpg", noise),
        folder.write(L"empty.png", {}),
        folder.write(L"noise-with-soi.jpg", [&] {
            std::vector<std::uint8_t> b = noise;
            b[0] = 0xFF, b[1] = 0xD8, b[2] = 0xFF;
            return b;
        }()),
        folder.root() / L"vanished.jpg",
    };
    for (const fs::path& file : files) {
        ThumbRoute route = ThumbRoute::FullDecode;
        EXPECT_EQ(makeImageThumbnail(file.wstring(), 64, &route), nullptr) << file.string();
        EXPECT_EQ(route, ThumbRoute::None);
        EXPECT_EQ(makeImageThumbnailFullDecode(file.wstring(), 64), nullptr) << file.string();
    }
}

// A photo-like picture: smooth gradients with a little noise.
photos::Pixels photo(int w, int h, std::uint32_t seed) {
    std::mt19937 rng(seed);
    return photos::makePixels(w, h, [&](int x, int y) {
        const int n = static_cast<int>(rng() % 17) - 8;
        auto c = [&](int v) { return static_cast<std::uint32_t>(std::clamp(v + n, 0, 255)); };
        return (c(x * 255 / w) << 16) | (c(y * 255 / h) << 8) | c(128 + (x - y) * 100 / (w + h));
    });
}

double meanDifference(const Read& a, const Read& b) {
    double total = 0;
    for (std::size_t i = 0; i < a.bgra.size(); ++i)
        if (i % 4 != 3) total += std::abs(int(a.bgra[i]) - int(b.bgra[i]));
    return total / (a.bgra.size() * 3 / 4);
}

TEST(ImageThumbnail, LargeJpegsTakeAShortcutToTheSamePicture) {
    TempFolder folder;
    const photos::Pixels big = photo(1600, 1200, 5);
    const std::vector<std::uint8_t> jpeg = photos::encodeJpeg(big, 90);
    ASSERT_FALSE(jpeg.empty());
    const std::vector<std::uint8_t> thumb = photos::encodeJpeg(photos::scaledDown(big, 160, 120), 90);
    const std::vector<std::uint8_t> wideThumb = photos::encodeJpeg(photos::scaledDown(big, 160, 90), 90);
    std::vector<std::uint8_t> badOffsets = photos::exifSegmentWith(thumb, true);
    badOffsets[10 + 26 + 2 + 12 + 8] = 0xFF;  // the thumbnail's offset, far outside the block
    badOffsets[10 + 26 + 2 + 12 + 11] = 0x7F;
    struct Case {
        const wchar_t* name;
        std::vector<std::uint8_t> bytes;
        ThumbRoute route;
    };
    const Case cases[] = {
        {L"exif-ii.jpg", photos::withSegment(jpeg, photos::exifSegmentWith(thumb, true)), ThumbRoute::ExifThumbnail},
        {L"exif-mm.jpg", photos::withSegment(jpeg, photos::exifSegmentWith(thumb, false)), ThumbRoute::ExifThumbnail},
        {L"plain.jpg", jpeg, ThumbRoute::ScaledJpeg},
        // A thumbnail of another shape would be placed differently: not used.
        {L"other-shape.jpg", photos::withSegment(jpeg, photos::exifSegmentWith(wideThumb, true)), ThumbRoute::ScaledJpeg},
        {L"bad-exif.jpg", photos::withSegment(jpeg, badOffsets), ThumbRoute::ScaledJpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        const fs::path file = folder.write(c.name, c.bytes);
        ThumbRoute route = ThumbRoute::None;
        UniqueGdiObject<HBITMAP> ours(makeImageThumbnail(file.wstring(), 64, &route));
        UniqueGdiObject<HBITMAP> plain(makeImageThumbnailFullDecode(file.wstring(), 64));
        ASSERT_TRUE(ours);
        ASSERT_TRUE(plain);
        EXPECT_EQ(route, c.route);
        const Read a = readBitmap(ours.get()), b = readBitmap(plain.get());
        ASSERT_EQ(a.width, 64);
        ASSERT_EQ(a.height, 64);
        // The same place: the letterbox rows are exactly the background in both.
        for (int x = 0; x < 64; ++x)
            for (int y : {0, 7, 56, 63}) {
                EXPECT_EQ(a.rgb(x, y), kGrey) << x << "," << y;
                EXPECT_EQ(b.rgb(x, y), kGrey) << x << "," << y;
            }
        // The same picture, up to small differences of scaling.
        EXPECT_LT(meanDifference(a, b), 6.0);
    }
}

// The scaled decode against the platform's full decode of a file the platform encoded.
// Compared over 16 x 16 areas: colour is stored at half resolution, so one block's
// mean colour is only defined to the precision of the 16 x 16 area around it.
TEST(JpegScaled, AnEighthAgreesWithTheFullDecodeOfAPlatformJpeg) {
    const photos::Pixels picture = photo(240, 144, 9);
    const std::vector<std::uint8_t> jpeg = photos::encodeJpeg(picture, 90);
    Picture eighth;
    ASSERT_TRUE(decodeJpegScaled(jpeg.data(), jpeg.size(), 8, eighth));
    ASSERT_EQ(eighth.width, 30);
    ASSERT_EQ(eighth.height, 18);
    UniqueGdipImage full = decodeImageBytes(jpeg);
    ASSERT_TRUE(full);
    HBITMAP raw = nullptr;
    ASSERT_EQ(Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(static_cast<Gdiplus::GpBitmap*>(full.get()), &raw, 0),
              Gdiplus::Ok);
    UniqueGdiObject<HBITMAP> fullBitmap(raw);
    const Read decoded = readBitmap(fullBitmap.get());
    double total = 0;
    int count = 0;
    for (int ay = 0; ay < 9; ++ay)
        for (int ax = 0; ax < 15; ++ax)
            for (int k = 0; k < 3; ++k) {
                double fullMean = 0, ourMean = 0;
                for (int y = ay * 16; y < ay * 16 + 16; ++y)
                    for (int x = ax * 16; x < ax * 16 + 16; ++x) fullMean += decoded.rgb(x, y)[k];
                for (int by = ay * 2; by < ay * 2 + 2; ++by)
                    for (int bx = ax * 2; bx < ax * 2 + 2; ++bx)
                        ourMean += eighth.rgb[(static_cast<std::size_t>(by) * 30 + bx) * 3 + k];
                const double diff = std::abs(fullMean / 256 - ourMean / 4);
                EXPECT_LT(diff, 6.0) << "area " << ax << "," << ay << " channel " << k;
                total += diff;
                ++count;
            }
    EXPECT_LT(total / count, 1.5);
}

TEST(VideoThumbnail, WhatTheShellGivesFitsTheCell) {
    TempFolder folder;
    const fs::path video = folder.write(L"clip.mp4", std::vector<std::uint8_t>(4096, 0));
    UniqueGdiObject<HBITMAP> bitmap(makeVideoThumbnail(video.wstring(), 64));
    ASSERT_TRUE(bitmap);  // a thumbnail or at least the file's icon
    BITMAP desc{};
    ASSERT_TRUE(GetObjectW(bitmap.get(), sizeof(desc), &desc));
    EXPECT_GT(desc.bmWidth, 0);
    EXPECT_LE(desc.bmWidth, 64);
    EXPECT_LE(std::abs(desc.bmHeight), 64);
}

TEST(VideoThumbnail, ALargerShellBitmapIsFittedIntoTheCellOverTheBackground) {
    // 256 x 192 with premultiplied alpha: an opaque red band in the middle rows, the
    // rest transparent; the shell hands such bitmaps back for SIIGBF_BIGGERSIZEOK.
    void* bits = nullptr;
    HBITMAP large = photos::blankBitmap(256, 192, &bits);
    ASSERT_NE(large, nullptr);
    auto* px = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x, px += 4) {
            const bool band = y >= 64 && y < 128;
            px[0] = 0, px[1] = 0, px[2] = band ? 220 : 0, px[3] = band ? 255 : 0;
        }
    UniqueGdiObject<HBITMAP> fitted(fitShellBitmap(large, 64));
    ASSERT_TRUE(fitted);
    const Read r = readBitmap(fitted.get());
    ASSERT_EQ(r.width, 64);
    ASSERT_EQ(r.height, 64);
    // 256 x 192 in 64: drawn 64 x 48 at (0, 8); the band takes its middle third.
    EXPECT_EQ(r.rgb(10, 2), kGrey);   // letterbox
    EXPECT_EQ(r.rgb(10, 12), kGrey);  // transparent part of the picture
    EXPECT_EQ(r.rgb(10, 32), (std::array<int, 3>{220, 0, 0}));
    EXPECT_EQ(r.rgb(10, 60), kGrey);
}

}  // namespace
