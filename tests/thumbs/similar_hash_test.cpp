// The perceptual hash of pictures reduced to their grey square: what it holds
// through (resizing, brightness, contrast, a copy rounded up to whole blocks) and
// what it tells apart (a mirror image, a centre crop, another picture).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "duplicates/picture_hash.h"
#include "support/picture_scene.h"
#include "thumbs/grey_square.h"

namespace {

using scene::Scene;

// The scene drawn at width x height (see picture_scene.h).
Picture draw(const Scene& scene, int width, int height, const scene::Where& where = {},
             const scene::Value& value = {}) {
    Picture p;
    p.fullWidth = static_cast<std::uint32_t>(width);
    p.fullHeight = static_cast<std::uint32_t>(height);
    p.width = width;
    p.height = height;
    p.rgb = scene::drawRgb(scene, width, height, where, value);
    return p;
}

std::uint64_t hashOf(const Picture& picture) {
    GreySquare grey;
    EXPECT_TRUE(greySquareOf(picture, grey));
    return perceptualHash(grey);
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

}  // namespace
