// Photos stored the way cameras and phones store them — the sensor's pixels as they came,
// an Exif Orientation saying how to turn them — come out upright for all three users of
// the picture source: the thumbnail, the preview and the small picture similar pictures
// hash. Checked by where coloured marks land, whatever route the file took.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "catalog/scan.h"
#include "common/gdi_owner_win.h"
#include "duplicates/similar_analysis.h"
#include "support/bitmap_read_win.h"
#include "support/exif_segment.h"
#include "support/photo_files_win.h"
#include "support/picture_scene.h"
#include "support/temp_photo_folder_win.h"
#include "support/webp_writer.h"
#include "thumbs/exif_orientation.h"
#include "thumbs/picture_source_win.h"
#include "duplicates/picture_file_hash_win.h"
#include "thumbs/small_picture_win.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_producers_win.h"

namespace fs = std::filesystem;

namespace {

using Rgb = std::array<int, 3>;

// The upright scene: grey, with a red mark at the top left, a green one at the top right
// and a blue one at the bottom right, each a third of the width and of the height.
constexpr int kWide = 480, kHigh = 320;
constexpr Rgb kRed{220, 30, 30}, kGreen{30, 200, 40}, kBlue{30, 40, 220}, kGrey{128, 128, 128};

Rgb uprightColour(int x, int y) {
    const int col = x * 3 / kWide, row = y * 3 / kHigh;
    if (row == 0 && col == 0) return kRed;
    if (row == 0 && col == 2) return kGreen;
    if (row == 2 && col == 2) return kBlue;
    return kGrey;
}

// The marks to look for, at the middle of each third (fractions of the upright picture).
struct Mark {
    double fx, fy;
    Rgb colour;
};
constexpr Mark kMarks[] = {
    {1.0 / 6, 1.0 / 6, kRed}, {5.0 / 6, 1.0 / 6, kGreen}, {5.0 / 6, 5.0 / 6, kBlue}, {1.0 / 6, 5.0 / 6, kGrey}};

Picture uprightPicture() {
    Picture p;
    p.fullWidth = p.width = kWide;
    p.fullHeight = p.height = kHigh;
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x) {
            const Rgb c = uprightColour(x, y);
            p.rgb.insert(p.rgb.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                       static_cast<std::uint8_t>(c[2])});
        }
    return p;
}

int inverseOf(int orientation) { return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation; }

// The pixels a camera stores for the upright scene when it records this orientation.
photos::Pixels storedPixels(int orientation) {
    Picture p = uprightPicture();
    orientPicture(p, inverseOf(orientation));
    return photos::makePixels(p.width, p.height, [&](int x, int y) {
        const std::uint8_t* c = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
        return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
    });
}

void expectNear(Rgb got, Rgb want, const std::string& where) {
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(got[k] - want[k]), 40) << where << " channel " << k;
}

// Marks of a picture from the source, upright and of the scene's shape.
void expectUprightPicture(const Picture& p, const std::string& who) {
    ASSERT_EQ(p.fullWidth * kHigh, p.fullHeight * kWide) << who << ": " << p.fullWidth << "x" << p.fullHeight;
    ASSERT_GT(p.width, p.height) << who;
    for (const Mark& m : kMarks) {
        const int x = static_cast<int>(m.fx * p.width), y = static_cast<int>(m.fy * p.height);
        const std::uint8_t* c = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
        expectNear({c[0], c[1], c[2]}, m.colour, who + " at " + std::to_string(x) + "," + std::to_string(y));
    }
}

void expectUprightThumbnail(HBITMAP made, const std::string& who) {
    ASSERT_NE(made, nullptr) << who;
    const photos::BitmapPixels bitmap = photos::readBitmap(made);
    ASSERT_EQ(bitmap.width, 64);
    ASSERT_EQ(bitmap.height, 64);
    const FitRect r = fitCentred(kWide, kHigh, 64, 64);  // letterboxed as a landscape
    expectNear(bitmap.rgb(32, r.y - 2), {245, 245, 245}, who + " above the picture");
    for (const Mark& m : kMarks) {
        const int x = r.x + static_cast<int>(m.fx * r.width), y = r.y + static_cast<int>(m.fy * r.height);
        expectNear(bitmap.rgb(x, y), m.colour, who + " at " + std::to_string(x) + "," + std::to_string(y));
    }
}

TEST(OrientedPictures, EveryOrientationInBothByteOrdersComesOutUpright) {
    photos::TempPhotoFolder folder(L"orvane_oriented_");
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        ThumbRoute thumbRoute;
    };
    std::vector<Case> cases;
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (bool little : {true, false})
            for (bool embedded : {false, true}) {
                const photos::Pixels stored = storedPixels(orientation);
                // The camera's thumbnail is stored unturned too, at a quarter of the size.
                const std::vector<std::uint8_t> thumbnail =
                    embedded ? photos::encodeJpeg(photos::scaledDown(stored, stored.width / 4, stored.height / 4), 90)
                             : std::vector<std::uint8_t>{};
                cases.push_back({"o" + std::to_string(orientation) + (little ? "-ii" : "-mm") +
                                     (embedded ? "-thumb" : ""),
                                 photos::withSegment(photos::encodeJpeg(stored, 90),
                                                     photos::exifSegmentWith(thumbnail, little, orientation)),
                                 embedded ? ThumbRoute::ExifThumbnail : ThumbRoute::ScaledJpeg});
            }
    // Values that say nothing: the picture is shown as stored (here, upright already).
    const std::vector<std::uint8_t> upright = photos::encodeJpeg(storedPixels(1), 90);
    for (std::uint32_t value : {0u, 9u, 0xFFFFu})
        cases.push_back({"value" + std::to_string(value),
                         photos::withSegment(upright, photos::exifSegmentWith({}, true, value)), ThumbRoute::ScaledJpeg});
    std::vector<std::uint8_t> damaged = photos::exifSegmentWith({}, true, 6);
    damaged[10 + 8] = 0x40;  // the first directory claims more entries than the block holds
    cases.push_back({"damaged-ifd", photos::withSegment(upright, damaged), ThumbRoute::ScaledJpeg});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder.write(std::wstring(c.name.begin(), c.name.end()) + L".jpg", c.bytes);
        ThumbRoute route = ThumbRoute::None;
        UniqueGdiObject<HBITMAP> thumbnail(makeImageThumbnail(file.wstring(), 64, &route));
        expectUprightThumbnail(thumbnail.get(), "thumbnail");
        EXPECT_EQ(route, c.thumbRoute);

        Picture preview;  // what the preview panel draws in a panel of 800 x 140
        ASSERT_TRUE(loadPicture(file.wstring(), fitInto(800, 140), preview));
        expectUprightPicture(preview, "preview");
        EXPECT_GE(preview.width, fitCentred(kWide, kHigh, 800, 140).width);

        Picture small;
        ASSERT_TRUE(makeSmallPicture(file.wstring(), 32, small));
        expectUprightPicture(small, "small picture");
    }
}

// WebP files of every kind hold the same scene: each is shown upright, a transparent
// part over the thumbnail background, an animation by its first frame; a file cut short
// gives no thumbnail (the placeholder stays).
TEST(OrientedPictures, WebpFilesOfEveryKindComeOutUprightFromLibwebp) {
    photos::TempPhotoFolder folder(L"orvane_webp_");
    auto webpPixels = [](const photos::Pixels& p, std::uint8_t alpha) {
        return testwebp::drawPixels(p.width, p.height, [&](int x, int y) {
            const std::uint8_t* c = &p.bgra[(static_cast<std::size_t>(y) * p.width + x) * 4];
            return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(c[2]) << 16 |
                   static_cast<std::uint32_t>(c[1]) << 8 | c[0];
        });
    };
    const testwebp::Pixels upright = webpPixels(storedPixels(1), 255);
    const testwebp::Pixels other = testwebp::drawPixels(kWide, kHigh, [](int, int) { return 0xFF20A0A0u; });
    std::vector<std::uint8_t> turnedExif = photos::exifSegmentWith({}, true, 6);
    turnedExif.erase(turnedExif.begin(), turnedExif.begin() + 4);  // the chunk holds "Exif\0\0" and the TIFF
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"lossy", testwebp::encodeWebp(upright, testwebp::Compression::Lossy)},
        {"lossless", testwebp::encodeWebp(upright, testwebp::Compression::Lossless)},
        {"animated", testwebp::encodeAnimatedWebp({upright, other}, testwebp::Compression::Lossy)},
        {"turned", testwebp::withExifChunk(testwebp::encodeWebp(webpPixels(storedPixels(6), 255),
                                                                testwebp::Compression::Lossy),
                                           turnedExif)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder.write(std::wstring(c.name.begin(), c.name.end()) + L".webp", c.bytes);
        ThumbRoute route = ThumbRoute::None;
        UniqueGdiObject<HBITMAP> thumbnail(makeImageThumbnail(file.wstring(), 64, &route));
        expectUprightThumbnail(thumbnail.get(), "thumbnail");
        EXPECT_EQ(route, ThumbRoute::ScaledWebp);
        Picture preview;
        ASSERT_TRUE(loadPicture(file.wstring(), fitInto(800, 140), preview));
        expectUprightPicture(preview, "preview");
        Picture small;
        ASSERT_TRUE(makeSmallPicture(file.wstring(), 32, small));
        expectUprightPicture(small, "small picture");
        // Cut short: nothing, from any route.
        const fs::path cut = folder.write(L"cut_" + file.filename().wstring(),
                                          {c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(c.bytes.size() / 2)});
        EXPECT_EQ(makeImageThumbnail(cut.wstring(), 64), nullptr);
    }

    // Half transparent: the clear half shows the thumbnail background.
    const testwebp::Pixels half = testwebp::drawPixels(kWide, kHigh, [](int x, int) {
        return x < kWide / 2 ? 0x00000000u : 0xFFDC1E1Eu;
    });
    const fs::path file = folder.write(L"alpha.webp", testwebp::encodeWebp(half, testwebp::Compression::Lossless));
    UniqueGdiObject<HBITMAP> thumbnail(makeImageThumbnail(file.wstring(), 64));
    ASSERT_NE(thumbnail.get(), nullptr);
    const photos::BitmapPixels bitmap = photos::readBitmap(thumbnail.get());
    expectNear(bitmap.rgb(10, 32), {245, 245, 245}, "clear half");
    expectNear(bitmap.rgb(54, 32), kRed, "opaque half");
}

// Similar pictures compare what the user sees: a phone's photo (turned pixels,
// Orientation 6), the upright copy an editor exports from it and a copy whose pixels were
// turned a quarter by hand are one group; a mirror image is not, nor another picture.
TEST(OrientedPictures, TurnedCopiesOfAPhotoAreSimilarAndAMirrorImageIsNot) {
    photos::TempPhotoFolder folder(L"orvane_turned_");
    auto sceneOf = [](unsigned seed) {
        Picture p;
        p.fullWidth = p.width = 640;
        p.fullHeight = p.height = 480;
        p.rgb = scene::drawRgb(scene::Scene(seed), 640, 480, {}, {}, 4, seed);
        return p;
    };
    auto encoded = [](Picture p, int turn) {
        orientPicture(p, turn);
        return photos::encodeJpeg(photos::makePixels(p.width, p.height, [&](int x, int y) {
                                      const std::uint8_t* c = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
                                      return static_cast<std::uint32_t>(c[0]) << 16 |
                                             static_cast<std::uint32_t>(c[1]) << 8 | c[2];
                                  }),
                                  90);
    };
    const Picture upright = sceneOf(21);
    folder.write(L"a_phone.jpg", photos::withSegment(encoded(upright, 8), photos::exifSegmentWith({}, true, 6)));
    folder.write(L"b_export.jpg", encoded(upright, 1));
    folder.write(L"c_turned.jpg", encoded(upright, 6));
    folder.write(L"d_mirrored.jpg", encoded(upright, 2));
    folder.write(L"e_other.jpg", encoded(sceneOf(22), 1));

    const std::vector<MediaEntry> entries = scanFolderFlat(folder.root().wstring());
    ASSERT_EQ(entries.size(), 5u);
    const DuplicateResult result = analyzeSimilarPictures(entries, 0, SimilarOptions{2, hashPictureFile, nullptr});
    EXPECT_EQ(result.skippedFiles, 0u);
    ASSERT_EQ(result.groups.size(), 1u);
    std::vector<std::wstring> names;
    for (std::uint64_t member : result.groups[0].members) names.emplace_back(entries[member].name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a_phone.jpg", L"b_export.jpg", L"c_turned.jpg"}));
}

}  // namespace
