// The Exif Orientation tag, turning pictures upright, and what the picture source asks
// of a decoder for a turned picture.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/exif_segment.h"
#include "thumbs/exif_orientation.h"
#include "thumbs/jpeg_layout.h"
#include "thumbs/jpeg_writer.h"
#include "thumbs/picture_source.h"

namespace {

// The TIFF structure inside an APP1 segment made by the test writer.
std::vector<std::uint8_t> tiffOf(const std::vector<std::uint8_t>& segment) {
    return {segment.begin() + 10, segment.end()};  // marker, length, "Exif\0\0"
}

int orientationOf(const std::vector<std::uint8_t>& tiff) { return exifOrientation(tiff.data(), tiff.size()); }

TEST(ExifOrientation, EveryValueInBothByteOrdersWithAndWithoutAThumbnail) {
    const std::vector<std::uint8_t> thumbnail = testjpeg::writeJpeg({}, [](int, int, int) { return 128; }).bytes;
    for (bool little : {true, false})
        for (bool withThumbnail : {false, true})
            for (std::uint32_t value = 0; value <= 10; ++value) {
                const std::vector<std::uint8_t> tiff =
                    tiffOf(photos::exifSegmentWith(withThumbnail ? thumbnail : std::vector<std::uint8_t>{}, little, value));
                const int expected = value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
                EXPECT_EQ(orientationOf(tiff), expected) << value << (little ? " II" : " MM");
            }
}

TEST(ExifOrientation, DamagedBlocksCountAsUpright) {
    const std::vector<std::uint8_t> good = tiffOf(photos::exifSegmentWith({}, true, 6));
    ASSERT_EQ(orientationOf(good), 6);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets in the little-endian structure: header 0-7, IFD0 count at 8, its entry at 10
    // (tag 10-11, type 12-13, count 14-17, value 18-19).
    const Case cases[] = {
        {"byte order", 0, 'X'},        {"magic number", 2, 43},     {"IFD0 offset past the end", 4, 0xF0},
        {"entry count past the end", 8, 0x40}, {"type LONG", 12, 4}, {"two values", 14, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> tiff = good;
        tiff[c.at] = c.value;
        EXPECT_EQ(orientationOf(tiff), 1) << c.what;
    }
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_EQ(exifOrientation(good.data(), cut), cut >= 22 ? 6 : 1) << "cut at " << cut;
    EXPECT_EQ(exifOrientation(nullptr, 100), 1);
}

TEST(ExifOrientation, TheJpegLayoutTakesItFromTheFirstExifBlockOnly) {
    const std::vector<std::uint8_t> jpeg = testjpeg::writeJpeg({}, [](int, int, int) { return 128; }).bytes;
    const std::vector<std::uint8_t> turned = photos::withSegment(jpeg, photos::exifSegmentWith({}, false, 8));
    EXPECT_EQ(readJpegLayout(turned.data(), turned.size()).orientation, 8);
    EXPECT_EQ(readJpegLayout(jpeg.data(), jpeg.size()).orientation, 1);
    // A second Exif block behind the first (some editors leave one) does not count.
    const std::vector<std::uint8_t> two =
        photos::withSegment(photos::withSegment(jpeg, photos::exifSegmentWith({}, true, 3)), photos::exifSegmentWith({}, true, 6));
    EXPECT_EQ(readJpegLayout(two.data(), two.size()).orientation, 6);
}

// A stored picture of 3 x 2 pixels, each with its own red value 10 * (index + 1).
Picture stored3x2() {
    Picture p;
    p.fullWidth = 3000;
    p.fullHeight = 2000;
    p.width = 3;
    p.height = 2;
    p.reduction = 1000;
    for (int i = 0; i < 6; ++i) p.rgb.insert(p.rgb.end(), {static_cast<std::uint8_t>(10 * (i + 1)), 1, 2});
    return p;
}

int redAt(const Picture& p, int x, int y) { return p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3]; }

TEST(OrientPicture, TheFirstStoredPixelsLandWhereTheTagSays) {
    // For each orientation, where the stored first pixel (red 10) and the one right of it
    // (red 20) are seen, as Exif defines the value: which side the stored first row is
    // and which side its first column is.
    struct Case {
        int orientation;
        int width, height;                // upright
        std::array<int, 2> first, second;  // upright positions
    };
    const Case cases[] = {
        {1, 3, 2, {0, 0}, {1, 0}},  // row at the top, column at the left
        {2, 3, 2, {2, 0}, {1, 0}},  // row at the top, column at the right
        {3, 3, 2, {2, 1}, {1, 1}},  // row at the bottom, column at the right
        {4, 3, 2, {0, 1}, {1, 1}},  // row at the bottom, column at the left
        {5, 2, 3, {0, 0}, {0, 1}},  // row at the left, column at the top
        {6, 2, 3, {1, 0}, {1, 1}},  // row at the right, column at the top
        {7, 2, 3, {1, 2}, {1, 1}},  // row at the right, column at the bottom
        {8, 2, 3, {0, 2}, {0, 1}},  // row at the left, column at the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Picture p = stored3x2();
        orientPicture(p, c.orientation);
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        ASSERT_EQ(p.rgb.size(), 18u);
        EXPECT_EQ(p.fullWidth, c.width == 3 ? 3000u : 2000u);
        EXPECT_EQ(p.fullHeight, c.width == 3 ? 2000u : 3000u);
        EXPECT_EQ(p.reduction, 1000);
        EXPECT_EQ(redAt(p, c.first[0], c.first[1]), 10);
        EXPECT_EQ(redAt(p, c.second[0], c.second[1]), 20);
    }
    for (int outside : {0, 9, -1}) {
        Picture p = stored3x2();
        orientPicture(p, outside);
        EXPECT_EQ(p.rgb, stored3x2().rgb);
        EXPECT_EQ(p.width, 3);
    }
}

TEST(PictureSource, ATurnedPictureIsDecodedForTheBoxItIsShownUprightIn) {
    // A 4000 x 3000 photo shown in a panel of 800 x 140: upright it takes 186 x 140; turned
    // a quarter it stands 3000 x 4000 and takes 105 x 140, which the stored picture must
    // supply as 140 x 105.
    const PictureAsk panel = fitInto(800, 140);
    const PixelNeed straight = pixelsNeeded(panel, 4000, 3000, 1);
    EXPECT_EQ(straight.width, 186u);
    EXPECT_EQ(straight.height, 140u);
    for (int orientation : {5, 6, 7, 8}) {
        const PixelNeed turned = pixelsNeeded(panel, 4000, 3000, orientation);
        EXPECT_EQ(turned.width, 140u) << orientation;
        EXPECT_EQ(turned.height, 105u) << orientation;
    }
    // A comparison needs its minimum on both sides whichever way the picture stands.
    const PixelNeed compared = pixelsNeeded(atLeast(32), 4000, 3000, 6);
    EXPECT_EQ(compared.width, 32u);
    EXPECT_EQ(compared.height, 32u);
    // Full decodes keep twice the pixels shown, and never reduce a picture shown enlarged.
    EXPECT_EQ(fullDecodeReduction(fitInto(64, 64), 4000, 3000, 6), 31);
    EXPECT_EQ(fullDecodeReduction(fitInto(64, 64), 40, 30, 1), 1);
    EXPECT_EQ(fullDecodeReduction(atLeast(32), 4000, 3000, 6), 23);
}

}  // namespace
