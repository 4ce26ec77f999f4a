/*
 * Checks the JPEG decoder, the header reader and the step that turns a reduced picture into
 * thumbnail pixels, using files generated in memory. The generated pictures consist of flat
 * squares, so the colour expected at any place follows from the same function that painted it. The
 * decoding tests compare sizes and colours, the damage tests cut, patch or scramble a good file,
 * and the layout tests embed a small JPEG in a larger one and look for it. The last tests need no
 * JPEG data, since they build pictures or BGRA pixels directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "thumbs/jpeg_layout.h"
#include "thumbs/jpeg_scaled.h"
#include "thumbs/thumb_pixels.h"
#include "support/exif_segment.h"
#include "thumbs/jpeg_writer.h"

namespace {

using testjpeg::Options;
using testjpeg::Sampling;

// A picture made of 16 x 16 squares of constant colour, so that every block of every
// sampling layout is flat and its mean is known: luma from the square's position,
// chroma from its parity.
struct Square {
    int y, cb, cr;
};
// Luma stays within 40 to 219, blue chroma is 90 or 150, and red chroma is 160, 130 or 100. Square
// (1, 0) is {77, 150, 130}. Neighbours differ, so a block decoded into the wrong place shows up as
// a wrong colour.
Square squareAt(int sx, int sy) { return {40 + (sx * 37 + sy * 11) % 180, 90 + ((sx + sy) % 2) * 60, 160 - (sx % 3) * 30}; }

// Gives the writer the level of any 8 x 8 block of any component. The options are captured by
// value, so the returned function stays valid after they are gone.
testjpeg::LevelFunction squares(const Options& o) {
    int hMax = 1, vMax = 1;
    for (const Sampling& s : o.components) hMax = std::max(hMax, s.h), vMax = std::max(vMax, s.v);
    const bool single = o.components.size() == 1;
    return [=](int c, int bx, int by) {
        // A block of a subsampled component covers more of the picture. In 4:2:0, chroma block 1
        // starts at pixel 1 * 8 * 2 / 1 = 16, in square 1, while luma block 1 starts at pixel 8,
        // still in square 0. A lone component is treated as unsampled, each block covering 8
        // pixels whatever its factors say.
        const int h = single ? hMax : o.components[c].h, v = single ? vMax : o.components[c].v;
        // Full-picture position of the block's top-left pixel.
        const int px = bx * 8 * hMax / h, py = by * 8 * vMax / v;
        const Square s = squareAt(px / 16, py / 16);
        return c == 0 ? s.y : c == 1 ? s.cb : s.cr;
    };
}

// The colour of pixel (x, y) in the picture reduced by eight. Each such pixel stands for 8 source
// pixels and a square is 16 wide, so pixels 0 and 1 fall in square 0 and pixel 3 in square 1.
std::array<int, 3> expectedRgb(const Options& o, int x, int y) {
    const Square s = squareAt(x * 8 / 16, y * 8 / 16);
    if (o.components.size() == 1) return {s.y, s.y, s.y};
    // The limits are long because lround returns long and std::clamp wants one type. Square (1, 0)
    // with luma 77, blue chroma 150 and red chroma 130 becomes {80, 68, 116}.
    auto c = [](double v) { return static_cast<int>(std::clamp(std::lround(v), 0L, 255L)); };
    return {c(s.y + 1.402 * (s.cr - 128)), c(s.y - 0.344136 * (s.cb - 128) - 0.714136 * (s.cr - 128)),
            c(s.y + 1.772 * (s.cb - 128))};
}

struct Layout {
    const char* name;
    int width, height;
    std::vector<Sampling> sampling;
    int restart;
    bool randomAc;
};

// Flat 16 x 16 squares: at one eighth every pixel lies inside one square, so it must be
// that square's colour, whatever the sampling, restarts or size.
TEST(JpegScaled, AnEighthShowsEachSquareAtItsPlaceForEveryLayout) {
    const Layout layouts[] = {
        {"4:2:0", 96, 64, {{2, 2}, {1, 1}, {1, 1}}, 0, false},
        {"4:4:4 odd size", 100, 37, {{1, 1}, {1, 1}, {1, 1}}, 0, false},
        {"4:2:2 with restarts", 130, 70, {{2, 1}, {1, 1}, {1, 1}}, 3, false},
        {"4:2:0 restart every MCU", 64, 48, {{2, 2}, {1, 1}, {1, 1}}, 1, false},
        {"greyscale", 75, 41, {{1, 1}}, 5, false},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        Options o;
        o.width = l.width;
        o.height = l.height;
        o.components = l.sampling;
        o.restartInterval = l.restart;
        o.randomAc = l.randomAc;
        const testjpeg::Written file = testjpeg::writeJpeg(o, squares(o));
        Picture image;
        ASSERT_TRUE(decodeJpegScaled(file.bytes.data(), file.bytes.size(), 8, image));
        EXPECT_EQ(image.fullWidth, static_cast<std::uint32_t>(l.width));
        EXPECT_EQ(image.fullHeight, static_cast<std::uint32_t>(l.height));
        EXPECT_EQ(image.reduction, 8);
        // Partial blocks at the right and bottom still give a pixel: 100 x 37 becomes 13 x 5. The
        // sizes are asserted rather than expected because the loops below index by them.
        ASSERT_EQ(image.width, (l.width + 7) / 8);
        ASSERT_EQ(image.height, (l.height + 7) / 8);
        ASSERT_EQ(image.rgb.size(), static_cast<std::size_t>(image.width) * image.height * 3);
        int wrong = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::array<int, 3> want = expectedRgb(o, x, y);
                const std::uint8_t* got = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
                // A difference of 2 is allowed for rounding in the transform and the colour
                // conversion. The counter advances only on a mismatch, so each layout reports its
                // first five and then stays quiet.
                for (int k = 0; k < 3; ++k)
                    if (std::abs(got[k] - want[k]) > 2 && wrong++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << int(got[k])
                                      << " instead of " << want[k];
            }
    }
}

TEST(JpegScaled, EveryReductionGivesTheRoundedUpSize) {
    Options o;
    o.width = 101;
    o.height = 59;
    o.randomAc = true;
    const auto file = testjpeg::writeJpeg(o, squares(o));
    // At 2 the picture of 101 x 59 becomes 51 x 30, and at 8 it becomes 13 x 8.
    for (int reduction : {1, 2, 4, 8}) {
        Picture image;
        ASSERT_TRUE(decodeJpegScaled(file.bytes.data(), file.bytes.size(), reduction, image)) << reduction;
        EXPECT_EQ(image.width, (101 + reduction - 1) / reduction);
        EXPECT_EQ(image.height, (59 + reduction - 1) / reduction);
        EXPECT_EQ(image.reduction, reduction);
    }
    Picture image;
    // A factor outside 1, 2, 4 and 8 is refused rather than rounded to a neighbour.
    EXPECT_FALSE(decodeJpegScaled(file.bytes.data(), file.bytes.size(), 3, image));
}

TEST(JpegScaled, TheSmallestScaleThatStillCoversWhatIsDrawn) {
    struct Case {
        std::uint32_t w, h;
        int dw, dh, reduction;
    };
    // The reduced picture may not be smaller than the drawn one, so that it is never enlarged. 512
    // / 8 is exactly 64 and passes; 511 / 8 falls just short of 64, so the factor drops to 4. For
    // 800 x 600, a factor of 8 would leave 500 x 375, while 4 leaves 1000 x 750.
    const Case cases[] = {
        {4000, 3000, 64, 48, 8},    // a thumbnail
        {512, 384, 64, 48, 8},
        {511, 383, 64, 48, 4},
        {200, 150, 64, 48, 2},
        {127, 95, 64, 48, 1},
        {4000, 3000, 270, 203, 8},  // a 203-pixel-high preview
        {4000, 3000, 800, 600, 4},
        {4000, 3000, 1600, 1200, 2},
        {4000, 3000, 2400, 1800, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jpegReductionFor(c.w, c.h, c.dw, c.dh), c.reduction) << c.w << "x" << c.h << " to " << c.dw << "x" << c.dh;
}

// The undamaged file that the damage tests start from. It has restart markers every two MCUs and
// random detail, so both marker handling and longer entropy-coded runs are exercised.
std::vector<std::uint8_t> sampleFile() {
    Options o;
    o.width = 120;
    o.height = 90;
    o.restartInterval = 2;
    o.randomAc = true;
    return testjpeg::writeJpeg(o, squares(o)).bytes;
}

TEST(JpegScaled, DamagedFilesAreRefused) {
    const std::vector<std::uint8_t> good = sampleFile();
    auto refused = [](std::vector<std::uint8_t> bytes) {
        Picture image;
        return !decodeJpegScaled(bytes.data(), bytes.size(), 8, image);
    };
    // The untouched file has to decode first; otherwise the refusals below would prove nothing
    // about the damage.
    EXPECT_FALSE(refused(good));
    EXPECT_TRUE(refused({}));
    EXPECT_TRUE(refused({0xFF, 0xD8, 0xFF, 0xD9}));
    // Cut anywhere inside the entropy-coded data: refused, never a made-up picture.
    const std::size_t scanEnd = good.size() - 2;
    // Tries lengths from 40 bytes to 1 byte before the end marker, in steps of 3, so cuts land at
    // varying points within the last coded bytes.
    for (std::size_t cut = scanEnd - 40; cut < scanEnd; cut += 3) {
        std::vector<std::uint8_t> b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_TRUE(refused(b)) << "cut at " << cut;
    }
    // A restart marker missing where one is due.
    std::vector<std::uint8_t> noRestart = good;
    // Inside coded data a 0xFF byte is followed by a stuffed zero, so 0xFF 0xD3 there is a real
    // restart marker. Only the first one found is removed, which leaves the later markers out of
    // step with the count.
    for (std::size_t i = 0; i + 1 < noRestart.size(); ++i)
        if (noRestart[i] == 0xFF && noRestart[i + 1] == 0xD3) {
            noRestart.erase(noRestart.begin() + static_cast<std::ptrdiff_t>(i),
                            noRestart.begin() + static_cast<std::ptrdiff_t>(i + 2));
            break;
        }
    EXPECT_TRUE(refused(noRestart));
}

// Random damage must never read outside the bytes (the sanitizers watch) nor hang.
TEST(JpegReaders, SurviveRandomDamage) {
    const std::vector<std::uint8_t> good = sampleFile();
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> b = good;
        // One to eight bytes are overwritten per round, and a new value may happen to equal the
        // old one.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        // Every fourth round is also cut, possibly to nothing. These are the rounds where the
        // reduction below is 1; the others decode at 2, 4 or 8.
        if (round % 4 == 0) b.resize(rng() % b.size());
        Picture image;
        // Damaged data may still decode, so success is allowed as long as the buffer matches the
        // reported size.
        if (decodeJpegScaled(b.data(), b.size(), 1 << (round % 4), image)) {
            EXPECT_EQ(image.rgb.size(), static_cast<std::size_t>(image.width) * image.height * 3);
        }
        readJpegLayout(b.data(), b.size());
    }
}

TEST(JpegLayout, FindsTheFrameAndTheExifThumbnailInBothByteOrders) {
    Options small;
    small.width = 160;
    small.height = 120;
    const std::vector<std::uint8_t> thumb = testjpeg::writeJpeg(small, squares(small)).bytes;
    // The byte order applies to the TIFF structure in the Exif segment alone; the JPEG around it
    // stays the same.
    for (bool little : {true, false}) {
        Options o;
        o.width = 1600;
        o.height = 1200;
        o.exifSegment = photos::exifSegmentWith(thumb, little);
        const std::vector<std::uint8_t> file = testjpeg::writeJpeg(o, squares(o)).bytes;
        const JpegLayout layout = readJpegLayout(file.data(), file.size());
        EXPECT_TRUE(layout.frameFound);
        EXPECT_TRUE(layout.scanReached);
        // 0xC0 marks a baseline frame.
        EXPECT_EQ(layout.frameMarker, 0xC0);
        EXPECT_EQ(layout.width, 1600u);
        EXPECT_EQ(layout.height, 1200u);
        EXPECT_EQ(layout.components, 3);
        ASSERT_TRUE(layout.exifThumbnail.has_value()) << little;
        // The offset counts from the start of the file, not from the TIFF structure, so it can be
        // applied to the file's bytes directly. The assertion above guards the dereference.
        const std::vector<std::uint8_t> found(file.begin() + static_cast<std::ptrdiff_t>(layout.exifThumbnail->offset),
                                              file.begin() + static_cast<std::ptrdiff_t>(layout.exifThumbnail->offset +
                                                                                         layout.exifThumbnail->length));
        EXPECT_EQ(found, thumb);
        // The large file must report its own 1600 x 1200 and not the embedded size; reading the
        // extracted bytes alone gives the 160 x 120.
        const JpegLayout inner = readJpegLayout(found.data(), found.size());
        EXPECT_EQ(inner.width, 160u);
        EXPECT_EQ(inner.height, 120u);
    }
}

TEST(JpegLayout, AnExifBlockThatDoesNotAddUpHasNoThumbnail) {
    const std::vector<std::uint8_t> thumb = {0xFF, 0xD8, 0xFF, 0xD9};
    const std::vector<std::uint8_t> segment = photos::exifSegmentWith(thumb, true);
    // The TIFF structure starts after the marker, the length and "Exif\0\0".
    const std::vector<std::uint8_t> tiff(segment.begin() + 10, segment.end());
    // The unpatched structure must yield a thumbnail, so that each failure below comes from its
    // patch.
    ASSERT_TRUE(findExifThumbnail(tiff.data(), tiff.size()).has_value());

    // Works on a fresh copy each time, so the patches never add up. Multi-byte values are written
    // low byte first, to match the little-endian segment built above.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> t = tiff;
        std::copy(bytes.begin(), bytes.end(), t.begin() + static_cast<std::ptrdiff_t>(at));
        return t;
    };
    // The first directory starts at 8 and holds a 2-byte count, one 12-byte entry and a 4-byte
    // link, which puts the second at 26 and the link to it at 22.
    const std::size_t ifd1 = 8 + 2 + 12 + 4;
    // An entry's value lies 8 bytes into it. The second entry's value, the thumbnail offset, is
    // therefore at 26 + 2 + 12 + 8 = 48, and the third's, the length, at 60.
    const std::size_t offsetValue = ifd1 + 2 + 12 + 8, lengthValue = ifd1 + 2 + 24 + 8;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> tiff;
    };
    // The link patched to 8 points back at the first directory. The cut at 30 bytes ends inside
    // the second directory's first entry, and the patch at size - 4 overwrites the thumbnail's own
    // start marker.
    const Case cases[] = {
        {"not TIFF", patched(0, {'X', 'X'})},
        {"first directory outside", patched(4, {0xF0, 0xFF, 0, 0})},
        {"entry count past the end", patched(8, {0xFF, 0xFF})},
        {"second directory is the first", patched(ifd1 - 4, {8, 0, 0, 0})},
        {"no second directory", patched(ifd1 - 4, {0, 0, 0, 0})},
        {"second directory outside", patched(ifd1 - 4, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"thumbnail offset outside", patched(offsetValue, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"thumbnail length past the end", patched(lengthValue, {0x00, 0x10, 0, 0})},
        {"huge length", patched(lengthValue, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"not compressed as JPEG", patched(ifd1 + 2 + 8, {1, 0})},
        {"thumbnail is not a JPEG", patched(tiff.size() - 4, {0x00, 0x00})},
        {"cut short", std::vector<std::uint8_t>(tiff.begin(), tiff.begin() + 30)},
    };
    for (const Case& c : cases) EXPECT_FALSE(findExifThumbnail(c.tiff.data(), c.tiff.size()).has_value()) << c.what;
}

TEST(ThumbnailPixels, TheReducedPictureFillsTheDesignRectangleOnTheGreyBackground) {
    // A 4000 x 3000 picture (reduced: 500 x 375) of one colour: drawn at (0, 8), 64 x 48.
    Picture picture;
    picture.fullWidth = 4000;
    picture.fullHeight = 3000;
    picture.width = 500;
    picture.height = 375;
    // The full size and the reduced size have the same 4:3 shape, so either leads to the same
    // rectangle: 64 * 3 / 4 = 48 rows with 8 left above and below.
    picture.reduction = 8;
    picture.rgb.assign(500 * 375 * 3, 0);
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3) picture.rgb[i] = 200, picture.rgb[i + 1] = 10, picture.rgb[i + 2] = 90;
    const std::vector<std::uint8_t> px = thumbnailPixels(picture, 64);
    ASSERT_EQ(px.size(), 64u * 64 * 4);
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = y >= 8 && y < 56;
            const std::uint8_t* p = at(x, y);
            // The picture holds red, green, blue while the thumbnail holds blue, green, red,
            // alpha, so {200, 10, 90} is expected as {90, 10, 200, 255}. The bars are opaque too.
            const std::array<int, 4> want = inside ? std::array<int, 4>{90, 10, 200, 255} : std::array<int, 4>{245, 245, 245, 255};
            for (int k = 0; k < 4; ++k) ASSERT_EQ(p[k], want[k]) << x << "," << y;
        }
}

TEST(ThumbnailPixels, AnEmbeddedThumbnailStandsInOnlyWhenDrawnExactlyLikeItsPicture) {
    struct Case {
        std::uint32_t w, h, tw, th;
        bool fits;
    };
    // Both pictures are fitted into a 64-pixel square and must land on the same rectangle. 6000 x
    // 4000 is about 42.7 high there and 160 x 107 about 42.8, which round alike, while 160 x 120
    // is 48 high. A 1 x 1000 picture would be 0.064 pixels wide.
    const Case cases[] = {
        {4000, 3000, 160, 120, true},   // 4:3 camera thumbnail
        {4000, 3000, 64, 48, true},     // just large enough
        {4000, 3000, 48, 36, false},    // would be enlarged
        {6000, 4000, 160, 120, false},  // 3:2 picture, 4:3 thumbnail with bars: placed differently
        {6000, 4000, 160, 107, true},   // same rounding as the picture
        {3000, 4000, 160, 120, false},  // rotated picture, unrotated thumbnail
        {1, 1000, 64, 64, false},       // nothing of the picture would show
    };
    for (const Case& c : cases)
        EXPECT_EQ(embeddedThumbnailFits(c.w, c.h, c.tw, c.th, 64), c.fits) << c.w << "x" << c.h << " " << c.tw << "x" << c.th;
}

TEST(ThumbnailPixels, PremultipliedAlphaIsLaidOverTheBackground) {
    // The colour is already multiplied by alpha, so just the background is scaled: alpha 128
    // leaves 245 * 127 / 255 = 122, and green becomes 64 + 122 = 186.
    const std::uint8_t bgra[] = {
        0, 0, 255, 255,    // opaque red
        0, 0, 0, 0,        // transparent
        0, 64, 0, 128,     // half-covered dark green
    };
    const Picture p = overBackground(bgra, 3, 1);
    EXPECT_EQ(p.rgb, (std::vector<std::uint8_t>{255, 0, 0, 245, 245, 245, 122, 186, 122}));
    // Zero alpha means transparent only when the bitmap uses alpha somewhere, as the one above
    // does. Here no pixel has any, so the colour is taken as it is.
    const std::uint8_t noAlpha[] = {10, 20, 30, 0};  // a bitmap without alpha is opaque
    EXPECT_EQ(overBackground(noAlpha, 1, 1).rgb, (std::vector<std::uint8_t>{30, 20, 10}));
}

}  // namespace
