// The perceptual hash of pictures reduced to their grey square: what it holds
// through (resizing, brightness, contrast, a copy rounded up to whole blocks) and
// what it tells apart (a mirror image, a centre crop, another picture); the hashes of
// its turns, and pictures turned in their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "duplicates/picture_hash.h"
#include "support/picture_scene.h"
#include "duplicates/grey_square.h"

namespace {

using scene::Scene;

// The scene drawn at width x height (see picture_scene.h).
Picture draw(const Scene& scene, int width, int height, const scene::Where& where = {},
             const scene::Value& value = {}, int noise = 0) {
    Picture p;
    p.fullWidth = static_cast<std::uint32_t>(width);
    p.fullHeight = static_cast<std::uint32_t>(height);
    p.width = width;
    p.height = height;
    p.rgb = scene::drawRgb(scene, width, height, where, value, noise);
    return p;
}

GreySquare greyOf(const Picture& picture) {
    GreySquare grey{};
    EXPECT_TRUE(greySquareOf(picture, grey));
    return grey;
}

std::uint64_t hashOf(const Picture& picture) { return perceptualHash(greyOf(picture)); }

// The picture turned clockwise by quarters x 90 degrees, pixel by pixel.
Picture turned(const Picture& p, int quarters) {
    Picture out = p;
    for (int q = 0; q < quarters; ++q) {
        const Picture from = out;
        std::swap(out.width, out.height);
        std::swap(out.fullWidth, out.fullHeight);
        // Pixel (x, y) goes to (height - 1 - y, x).
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x)
                std::copy_n(&from.rgb[(static_cast<std::size_t>(y) * from.width + x) * 3], 3,
                            &out.rgb[(static_cast<std::size_t>(x) * out.width + (from.height - 1 - y)) * 3]);
    }
    return out;
}

GreySquare turnedSquare(const GreySquare& grey, int quarters) {
    GreySquare out = grey;
    for (int q = 0; q < quarters; ++q) {
        const GreySquare from = out;
        for (int y = 0; y < kHashSide; ++y)
            for (int x = 0; x < kHashSide; ++x)
                out[static_cast<std::size_t>(x * kHashSide + (kHashSide - 1 - y))] =
                    from[static_cast<std::size_t>(y * kHashSide + x)];
    }
    return out;
}

// The fewest bits between one picture's hash as it is and the other's in any turn,
// either way round: what decides whether two pictures are similar.
int turnDistance(const TurnHashes& a, const TurnHashes& b) {
    int best = 64;
    for (std::size_t k = 0; k < 4; ++k) best = std::min({best, hashDistance(a[0], b[k]), hashDistance(b[0], a[k])});
    return best;
}

TEST(SimilarHash, OnePictureAtSeveralSizesStaysWithinTheDistance) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const Scene scene(seed);
        const std::uint64_t original = hashOf(draw(scene, 800, 600));
        for (const auto& [w, h] : std::vector<std::pair<int, int>>{{400, 300}, {240, 180}, {160, 120}, {97, 73}, {40, 30}})
            EXPECT_LE(hashDistance(original, hashOf(draw(scene, w, h))), kSimilarMaxDistance)
                << "seed " << seed << " at " << w << " x " << h;
    }
}

TEST(SimilarHash, BrightnessAndContrastChangesStayWithinTheDistance) {
    const std::vector<std::pair<const char*, scene::Value>> changes = {
        {"8 % brighter", [](double v) { return v * 1.08; }},
        {"8 % darker", [](double v) { return v * 0.92; }},
        {"lifted by 12 levels", [](double v) { return v + 12; }},
        {"more contrast", [](double v) { return 128 + (v - 128) * 1.15; }},
    };
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const Scene scene(seed);
        const std::uint64_t original = hashOf(draw(scene, 320, 240));
        for (const auto& [name, change] : changes)
            EXPECT_LE(hashDistance(original, hashOf(draw(scene, 320, 240, {}, change))), kSimilarMaxDistance)
                << "seed " << seed << ", " << name;
    }
}

TEST(SimilarHash, MirrorCropAndOtherPicturesAreFarApart) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const Scene scene(seed);
        const std::uint64_t original = hashOf(draw(scene, 320, 240));
        const std::uint64_t mirrored = hashOf(draw(scene, 320, 240, scene::mirrored()));
        const std::uint64_t cropped = hashOf(draw(scene, 192, 144, scene::centreCrop(0.6)));
        const std::uint64_t other = hashOf(draw(Scene(seed + 100), 320, 240));
        EXPECT_GT(hashDistance(original, mirrored), 2 * kSimilarMaxDistance) << "seed " << seed;
        EXPECT_GT(hashDistance(original, cropped), 2 * kSimilarMaxDistance) << "seed " << seed;
        EXPECT_GT(hashDistance(original, other), 2 * kSimilarMaxDistance) << "seed " << seed;
    }
}

TEST(SimilarHash, ACopyRoundedUpToWholeBlocksHashesAsThePicture) {
    // What a decode at one eighth gives for 1000 x 750: 125 x 93.75 pixels of picture,
    // here followed by rows of padding that must not count.
    const Scene scene(7);
    Picture reduced = draw(scene, 125, 94, [](double&, double& y) { y = y * 94 / 93.75; });
    reduced.fullWidth = 1000;
    reduced.fullHeight = 750;
    reduced.reduction = 8;
    GreySquare exact, padded;
    ASSERT_TRUE(greySquareOf(reduced, exact));
    reduced.height = 100;
    reduced.rgb.resize(125 * 100 * 3, 255);
    ASSERT_TRUE(greySquareOf(reduced, padded));
    EXPECT_EQ(exact, padded);
    EXPECT_LE(hashDistance(perceptualHash(padded), hashOf(draw(scene, 1000, 750))), kSimilarMaxDistance);
}

TEST(SimilarHash, GreySquareOfNothingAndOfAFlatPicture) {
    GreySquare grey;
    EXPECT_FALSE(greySquareOf(Picture{}, grey));
    Picture flat = draw(Scene(1), 3, 2, {}, [](double) { return 90.0; });
    ASSERT_TRUE(greySquareOf(flat, grey));
    for (float level : grey) EXPECT_NEAR(level, 90.0, 0.01);
    EXPECT_EQ(perceptualHash(grey), 0u);  // no structure: no coefficient above the median
}

TEST(SimilarHash, TurnHashesAreTheHashesOfTheTurnedSquare) {
    // A scene, a scene with noise, a bare gradient and random levels: the four hashes
    // from one transform are those of the square turned before hashing, each turn of
    // its own (a square that looks alike turned would not show a wrong sign or order).
    // Exactly: the turned square's transform adds the same products in another order,
    // which moves a coefficient by rounding alone, some 1e-12 of it, where none of these
    // lies that near its median (the gradient's zero coefficients fall below the hair
    // the median is raised by).
    std::vector<GreySquare> squares;
    for (unsigned seed : {3u, 4u}) squares.push_back(greyOf(draw(Scene(seed), 64, 48)));
    squares.push_back(greyOf(draw(Scene(5), 40, 40, {}, {}, 10)));
    GreySquare gradient{}, random{};
    std::mt19937 levels(9);
    for (int i = 0; i < kHashSide * kHashSide; ++i) {
        gradient[static_cast<std::size_t>(i)] = static_cast<float>(i % kHashSide * 3 + i / kHashSide * 5);
        random[static_cast<std::size_t>(i)] = static_cast<float>(levels() % 256);
    }
    squares.push_back(gradient);
    squares.push_back(random);
    for (std::size_t s = 0; s < squares.size(); ++s) {
        const TurnHashes turns = perceptualHashTurns(squares[s]);
        EXPECT_EQ(turns[0], perceptualHash(squares[s])) << "square " << s;
        for (int k = 1; k < 4; ++k) {
            EXPECT_EQ(turns[static_cast<std::size_t>(k)], perceptualHash(turnedSquare(squares[s], k)))
                << "square " << s << ", turned " << 90 * k;
            EXPECT_NE(turns[static_cast<std::size_t>(k)], turns[0]) << "square " << s << ", turned " << 90 * k;
        }
    }
}

TEST(SimilarHash, PicturesTurnedInTheirPixelsAreNearTheirTurnsAndMirrorsAreNot) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const Scene scene(seed);
        const TurnHashes original = perceptualHashTurns(greyOf(draw(scene, 320, 240)));
        for (int k = 1; k < 4; ++k) {
            // Turned, and smaller and brighter as an exported copy would be.
            const TurnHashes copy = perceptualHashTurns(
                greyOf(turned(draw(scene, 200, 150, {}, [](double v) { return v * 1.05; }), k)));
            EXPECT_LE(hashDistance(copy[0], original[static_cast<std::size_t>(k)]), kSimilarMaxDistance)
                << "seed " << seed << ", turned " << 90 * k;
            EXPECT_LE(hashDistance(original[0], copy[static_cast<std::size_t>(4 - k)]), kSimilarMaxDistance)
                << "seed " << seed << ", turned " << 90 * k;
            EXPECT_GT(hashDistance(copy[0], original[0]), 2 * kSimilarMaxDistance)
                << "seed " << seed << ", turned " << 90 * k;
        }
        // A mirror image, turned or not (a mirror along a diagonal), and another picture
        // are far from every turn.
        const Picture mirror = draw(scene, 320, 240, scene::mirrored());
        for (int k = 0; k < 4; ++k)
            EXPECT_GT(turnDistance(original, perceptualHashTurns(greyOf(turned(mirror, k)))), 2 * kSimilarMaxDistance)
                << "seed " << seed << ", mirrored and turned " << 90 * k;
        EXPECT_GT(turnDistance(original, perceptualHashTurns(greyOf(draw(Scene(seed + 100), 320, 240)))),
                  2 * kSimilarMaxDistance)
            << "seed " << seed;
    }
}

}  // namespace
