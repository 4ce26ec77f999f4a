#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>

#include "support/exif_segment.h"
#include "support/webp_writer.h"
#include "thumbs/thumb_pixels.h"
#include "thumbs/webp_picture.h"

namespace {

using testwebp::Compression;
using testwebp::Pixels;

constexpr int kWidth = 100, kHeight = 60;
constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kClear = 0x00000000;
constexpr std::uint32_t kHalfRed = 0x80FF0000;  // alpha 128

// Red left half, blue right half.
Pixels redBlue() {
    return testwebp::drawPixels(kWidth, kHeight, [](int x, int) { return x < kWidth / 2 ? kRed : kBlue; });
}

// Transparent left half, half-transparent red right half.
Pixels clearHalfRed() {
    return testwebp::drawPixels(kWidth, kHeight, [](int x, int) { return x < kWidth / 2 ? kClear : kHalfRed; });
}

// Transparent but for a green rectangle (40..79, 20..49).
Pixels greenPatch() {
    return testwebp::drawPixels(kWidth, kHeight, [](int x, int y) {
        return x >= 40 && x < 80 && y >= 20 && y < 50 ? kGreen : kClear;
    });
}

Pixels plain(std::uint32_t colour, int width = kWidth, int height = kHeight) {
    return testwebp::drawPixels(width, height, [colour](int, int) { return colour; });
}

using Rgb = std::array<int, 3>;
const Rgb kBack = {(kThumbBackground >> 16) & 0xFF, (kThumbBackground >> 8) & 0xFF, kThumbBackground & 0xFF};
// Premultiplied red at alpha 128 over the background, rounded as the box reduction does.
const Rgb kHalfRedOverBack = {128 + (kBack[0] * 127 + 127) / 255, (kBack[1] * 127 + 127) / 255,
                              (kBack[2] * 127 + 127) / 255};

struct Mark {
    int x, y;  // in the full picture, at least 8 pixels from any edge between colours
    Rgb rgb;
};

struct FileCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool hasAlpha, animated;
    int tolerance;
    std::vector<Mark> marks;
};

std::vector<FileCase> fileCases() {
    const std::vector<Mark> redBlueMarks = {{10, 10, {255, 0, 0}}, {90, 50, {0, 0, 255}}, {30, 40, {255, 0, 0}}};
    const std::vector<Mark> alphaMarks = {{10, 10, kBack}, {20, 50, kBack}, {90, 30, kHalfRedOverBack}};
    const std::vector<Mark> patchMarks = {{60, 35, {0, 255, 0}}, {10, 10, kBack}, {90, 55, kBack}, {50, 5, kBack}};
    return {
        {"lossy", testwebp::encodeWebp(redBlue(), Compression::Lossy), false, false, 12, redBlueMarks},
        {"lossless", testwebp::encodeWebp(redBlue(), Compression::Lossless), false, false, 1, redBlueMarks},
        {"lossless with alpha", testwebp::encodeWebp(clearHalfRed(), Compression::Lossless), true, false, 2, alphaMarks},
        {"lossy with alpha", testwebp::encodeWebp(clearHalfRed(), Compression::Lossy), true, false, 12, alphaMarks},
        {"animated, lossless", testwebp::encodeAnimatedWebp({redBlue(), plain(kGreen)}, Compression::Lossless), false,
         true, 1, redBlueMarks},
        {"animated, lossy", testwebp::encodeAnimatedWebp({redBlue(), plain(kGreen)}, Compression::Lossy), false, true,
         12, redBlueMarks},
        // The encoder keeps only the first frame's green rectangle, at its offset: opaque
        // frames, so the file declares no alpha, though the canvas around it is clear.
        {"animated, first frame smaller than the canvas",
         testwebp::encodeAnimatedWebp({greenPatch(), plain(kBlue)}, Compression::Lossless), false, true, 1, patchMarks},
        {"placed first frame",
         testwebp::encodePlacedFrames(kWidth, kHeight, {{plain(kGreen, 40, 30), 40, 20}, {plain(kBlue), 0, 0}},
                                      Compression::Lossy),
         false, true, 12, patchMarks},
    };
}

Rgb pixelAt(const Picture& p, int x, int y) {
    const std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
    return {px[0], px[1], px[2]};
}

std::string text(const Rgb& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

TEST(WebpPicture, EveryKindAndReductionGivesItsSizeAndColours) {
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.name);
        for (int reduction : {1, 2, 3, 8}) {
            SCOPED_TRACE("reduction " + std::to_string(reduction));
            Picture p;
            ASSERT_TRUE(decodeWebpScaled(c.bytes.data(), c.bytes.size(), reduction, p));
            EXPECT_EQ(p.fullWidth, static_cast<std::uint32_t>(kWidth));
            EXPECT_EQ(p.fullHeight, static_cast<std::uint32_t>(kHeight));
            EXPECT_EQ(p.reduction, reduction);
            ASSERT_EQ(p.width, (kWidth + reduction - 1) / reduction);
            ASSERT_EQ(p.height, (kHeight + reduction - 1) / reduction);
            ASSERT_EQ(p.rgb.size(), static_cast<std::size_t>(p.width) * p.height * 3);
            for (const Mark& m : c.marks) {
                const Rgb got = pixelAt(p, m.x / reduction, m.y / reduction);
                for (int k = 0; k < 3; ++k)
                    EXPECT_LE(std::abs(got[k] - m.rgb[k]), c.tolerance)
                        << "at " << m.x << "," << m.y << ": " << text(got) << " instead of " << text(m.rgb);
            }
        }
    }
}

TEST(WebpPicture, InfoTellsSizeAlphaAndAnimation) {
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.name);
        const std::optional<WebpInfo> info = readWebpInfo(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, static_cast<std::uint32_t>(kWidth));
        EXPECT_EQ(info->height, static_cast<std::uint32_t>(kHeight));
        EXPECT_EQ(info->hasAlpha, c.hasAlpha);
        EXPECT_EQ(info->animated, c.animated);
        EXPECT_EQ(info->orientation, 1);
        // The headers alone are enough for the size.
        const std::optional<WebpInfo> head = readWebpInfo(c.bytes.data(), std::min<std::size_t>(c.bytes.size(), 64));
        ASSERT_TRUE(head);
        EXPECT_EQ(head->width, info->width);
        EXPECT_EQ(head->height, info->height);
    }
}

// The EXIF chunk as writers store it: a bare TIFF structure, or with the JPEG block's
// "Exif\0\0" still in front; either byte order; on a still picture and an animation.
TEST(WebpPicture, OrientationComesFromTheExifChunk) {
    struct Case {
        const char* name;
        bool littleEndian, jpegPrefix, animated;
        std::uint32_t orientation;
    };
    const Case cases[] = {
        {"bare, little-endian", true, false, false, 6},
        {"bare, big-endian", false, false, false, 8},
        {"with Exif prefix", true, true, false, 3},
        {"animated", false, true, true, 5},
        {"orientation 1 written", true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> segment = photos::exifSegmentWith({}, c.littleEndian, c.orientation);
        // Marker and length, then "Exif\0\0", then the TIFF structure.
        const std::vector<std::uint8_t> exif(segment.begin() + (c.jpegPrefix ? 4 : 10), segment.end());
        const std::vector<std::uint8_t> image =
            c.animated ? testwebp::encodeAnimatedWebp({redBlue(), plain(kGreen)}, Compression::Lossy)
                       : testwebp::encodeWebp(redBlue(), Compression::Lossless);
        const std::vector<std::uint8_t> file = testwebp::withExifChunk(image, exif);
        const std::optional<WebpInfo> info = readWebpInfo(file.data(), file.size());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->orientation, static_cast<int>(c.orientation));
        EXPECT_EQ(info->width, static_cast<std::uint32_t>(kWidth));
        // The picture still decodes, stored the way it was (turning it is the caller's).
        Picture p;
        ASSERT_TRUE(decodeWebpScaled(file.data(), file.size(), 2, p));
        EXPECT_EQ(p.fullWidth, static_cast<std::uint32_t>(kWidth));
        EXPECT_EQ(p.fullHeight, static_cast<std::uint32_t>(kHeight));
    }
}

TEST(WebpPicture, TheLargestFactorThatStillCoversWhatIsDrawn) {
    struct Case {
        std::uint32_t w, h;
        int dw, dh, reduction;
    };
    const Case cases[] = {
        {4000, 3000, 64, 48, 62},    // a thumbnail: 64 x 48 from 4000 / 62 x 3000 / 62
        {4000, 3000, 64, 64, 46},    // the height decides
        {4000, 3000, 270, 203, 14},  // a preview
        {128, 96, 64, 48, 2},
        {127, 96, 64, 48, 1},
        {100, 60, 100, 60, 1},       // drawn at its own size
        {50, 30, 100, 60, 1},        // enlarged
        {4000, 3000, 0, 0, 3000},    // nothing drawn: down to a pixel, never below
    };
    for (const Case& c : cases)
        EXPECT_EQ(webpReductionFor(c.w, c.h, c.dw, c.dh), c.reduction) << c.w << "x" << c.h << " to " << c.dw << "x" << c.dh;
}

TEST(WebpPicture, DamagedTruncatedAndAbsurdFilesAreRefused) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> bad;
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> good = {
        {"lossy", testwebp::encodeWebp(redBlue(), Compression::Lossy)},
        {"lossless with alpha", testwebp::encodeWebp(clearHalfRed(), Compression::Lossless)},
        {"lossy with alpha", testwebp::encodeWebp(clearHalfRed(), Compression::Lossy)},
        {"animated", testwebp::encodeAnimatedWebp({redBlue(), plain(kGreen)}, Compression::Lossy)},
    };
    for (const auto& [name, bytes] : good)
        for (std::size_t keep : {std::size_t{12}, std::size_t{40}, bytes.size() / 2, bytes.size() - 1})
            bad.push_back({name + " cut to " + std::to_string(keep), {bytes.begin(), bytes.begin() + keep}});
    // The lossy bitstream's start code damaged.
    std::vector<std::uint8_t> badStart = good[0].second;
    ASSERT_EQ(badStart[23], 0x9d);  // RIFF header, "VP8 " chunk header, frame tag, then the start code
    badStart[23] = 0;
    bad.push_back({"start code", badStart});
    std::mt19937 random(7);
    std::vector<std::uint8_t> garbage(4096);
    for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
    bad.push_back({"garbage", garbage});
    std::vector<std::uint8_t> riffGarbage = garbage;
    const char header[] = "RIFF\xf4\x0f\x00\x00WEBPVP8L";
    std::copy(header, header + 16, riffGarbage.begin());
    bad.push_back({"garbage in a RIFF WebP container", riffGarbage});
    bad.push_back({"empty", {}});
    // A canvas of 1.2 gigapixels with a small frame on it: valid, but not ours to try.
    bad.push_back({"absurd canvas", testwebp::encodePlacedFrames(40000, 30000, {{plain(kGreen, 16, 16), 0, 0}},
                                                                 Compression::Lossless)});

    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        for (int reduction : {1, 8, 64}) {
            Picture p;
            p.width = 7;  // left alone on failure
            EXPECT_FALSE(decodeWebpScaled(bytes.data(), bytes.size(), reduction, p));
            EXPECT_EQ(p.width, 7);
        }
    }
    for (const char* name : {"garbage", "garbage in a RIFF WebP container", "empty"}) {
        const auto it = std::find_if(bad.begin(), bad.end(), [&](const auto& b) { return b.first == name; });
        EXPECT_FALSE(readWebpInfo(it->second.data(), it->second.size())) << name;
    }
    // A reduction below 1 is no reduction.
    Picture p;
    EXPECT_FALSE(decodeWebpScaled(good[0].second.data(), good[0].second.size(), 0, p));
}

}  // namespace
