// The small copy of a picture that its perceptual hash is made from, on real files:
// which route each kind of file takes, and that every route and size of one picture
// hashes within the similarity distance.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "duplicates/picture_hash.h"
#include "support/exif_segment.h"
#include "support/photo_files_win.h"
#include "support/picture_scene.h"
#include "support/temp_photo_folder_win.h"
#include "duplicates/picture_file_hash_win.h"
#include "thumbs/small_picture_win.h"

namespace fs = std::filesystem;

namespace {

// Each test's pictures in a folder of their own; every picture written has bytes.
class PictureFolder : public photos::TempPhotoFolder {
public:
    // The prefix sets this folder's name apart from the one the producer tests use.
    PictureFolder() : photos::TempPhotoFolder(L"orvane_small_") {}
    // Hides the base method of the same name and gives the path as a wide string, the form that
    // makeSmallPicture and hashPictureFile are called with here. Empty bytes are reported with the
    // file's name but do not stop the test.
    std::wstring write(const std::wstring& name, const std::vector<std::uint8_t>& bytes) const {
        EXPECT_FALSE(bytes.empty()) << name.c_str();
        return photos::TempPhotoFolder::write(name, bytes).wstring();
    }
};

// Repacks three bytes per pixel, row by row, into one 0xRRGGBB number: 200, 30, 40 becomes
// 0xC81E28. The same seed and size are meant to give the same scene, with noise of strength 4 over
// it.
photos::Pixels scenePixels(unsigned seed, int width, int height) {
    const std::vector<std::uint8_t> rgb = scene::drawRgb(scene::Scene(seed), width, height, {}, {}, 4, seed);
    return photos::makePixels(width, height, [&](int x, int y) {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    });
}

TEST(SmallPicture, EachKindOfFileTakesItsRouteAndAllHashAlike) {
    PictureFolder folder;
    // Every size made from this picture below keeps its 4:3 shape, so the hashes compare like with
    // like.
    const photos::Pixels big = scenePixels(9, 1600, 1200);
    // The camera's thumbnail: the big picture box-scaled to 160 x 120.
    const std::vector<std::uint8_t> withExif = photos::withSegment(
        photos::encodeJpeg(big, 90),
        photos::exifSegmentWith(photos::encodeJpeg(photos::scaledDown(big, 160, 120), 90), true));
    struct Case {
        const wchar_t* name;
        std::vector<std::uint8_t> bytes;
        ThumbRoute route;
        int width, height;  // of the small copy
    };
    // 1600 x 1200 at one eighth is 200 x 150, the very size of small.jpg, so for these two only
    // the route tells the cases apart. In nines, 1600 / 9 = 177.8 and 1200 / 9 = 133.3 round up to
    // 178 x 134; the last column of blocks covers 7 pixels and the last row 3.
    const std::vector<Case> cases = {
        {L"exif.jpg", withExif, ThumbRoute::ExifThumbnail, 160, 120},
        {L"big.jpg", photos::encodeJpeg(big, 90), ThumbRoute::ScaledJpeg, 200, 150},
        {L"small.jpg", photos::encodeJpeg(photos::scaledDown(big, 200, 150), 60), ThumbRoute::FullDecode, 200, 150},
        {L"big.png", photos::encodePng(big), ThumbRoute::FullDecode, 178, 134},  // means of 9 x 9 blocks
        {L"tiny.png", photos::encodePng(photos::scaledDown(big, 40, 30)), ThumbRoute::FullDecode, 40, 30},
    };
    // Holds the hash of the first case, which the later ones are measured against; they are not
    // compared with one another.
    std::optional<std::uint64_t> first;
    for (const Case& c : cases) {
        const std::wstring path = folder.write(c.name, c.bytes);
        Picture picture;
        // No case expects None, so a call that left the route unwritten would fail the check
        // below.
        ThumbRoute route = ThumbRoute::None;
        ASSERT_TRUE(makeSmallPicture(path, kHashSide, picture, &route)) << c.name;
        EXPECT_EQ(route, c.route) << c.name;
        EXPECT_EQ(picture.width, c.width) << c.name;
        EXPECT_EQ(picture.height, c.height) << c.name;
        const std::optional<TurnHashes> hash = hashPictureFile(path);
        ASSERT_TRUE(hash) << c.name;
        if (!first) first = (*hash)[0];
        EXPECT_LE(hashDistance(*first, (*hash)[0]), kSimilarMaxDistance) << c.name;
    }
}

TEST(SmallPicture, FilesThatHoldNoPictureGiveNone) {
    PictureFolder folder;
    std::vector<std::uint8_t> cut = photos::encodeJpeg(scenePixels(2, 640, 480), 90);
    // The first 200 bytes still open as a JPEG does, whereas the repeated byte of noise.png
    // matches no PNG signature. The third path is never written, which covers a file that cannot
    // be opened.
    cut.resize(200);
    const std::vector<std::uint8_t> noise(5000, 0x5A);
    for (const std::wstring& path : {folder.write(L"cut.jpg", cut), folder.write(L"noise.png", noise),
                                     (fs::temp_directory_path() / L"orvane-no-such-picture.jpg").wstring()}) {
        Picture picture;
        // Starts as a real route, so that finding None afterwards proves the failing call wrote
        // it.
        ThumbRoute route = ThumbRoute::ExifThumbnail;
        EXPECT_FALSE(makeSmallPicture(path, kHashSide, picture, &route)) << path.c_str();
        EXPECT_EQ(route, ThumbRoute::None);
        EXPECT_EQ(picture.width, 0);
        EXPECT_FALSE(hashPictureFile(path)) << path.c_str();
    }
}

}  // namespace
