/*
 * Checks block averaging on small pictures whose results can be worked out by hand. Each test
 * paints a premultiplied BGRA picture from a function of x and y, feeds it to the reducer in bands
 * of rows, and compares single output pixels, which are RGB without alpha. Between them the tests
 * cover blocks cut off at the edges, alpha laid over the background, and a factor of 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "thumbs/box_reduce.h"

namespace {

using Rgb = std::array<int, 3>;

// A width x height picture of premultiplied blue-green-red-alpha pixels given by fn(x, y).
template <class Fn>
std::vector<std::uint8_t> pixels(int width, int height, Fn fn) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 4> p = fn(x, y);
            std::copy(p.begin(), p.end(), out.begin() + (static_cast<std::size_t>(y) * width + x) * 4);
        }
    return out;
}

// Starts the reduction, which sets up out, and then adds the bands from the top down, each giving
// one output row. The last band may be shorter: height 3 with factor 2 gives band 0 two rows and
// band 1 a single row.
Picture reduce(const std::vector<std::uint8_t>& bgra, int width, int height, int factor) {
    Picture out;
    startBoxReduction(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), factor, out);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int band = 0; band * factor < height; ++band)
        addBoxReductionBand(bgra.data() + band * factor * stride, stride, std::min(factor, height - band * factor), band,
                            out);
    return out;
}

Rgb at(const Picture& p, int x, int y) {
    const std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
    return {px[0], px[1], px[2]};
}

TEST(BoxReduction, EdgeBlocksAverageOnlyWhatThePictureHas) {
    // 5 x 3 reduced by 2: blocks of 2 x 2, 1 x 2, 2 x 1 and 1 x 1 at the edges. Red is
    // the column, green the row, blue constant.
    const auto bgra = pixels(5, 3, [](int x, int y) {
        // Block (0, 0) has red 0 and 20, mean 10, and green 0 and 10, mean 5. Column 4 alone must
        // give 80; dividing by a full block's pixel count would make it darker.
        return std::array<std::uint8_t, 4>{7, static_cast<std::uint8_t>(y * 10), static_cast<std::uint8_t>(x * 20), 255};
    });
    const Picture p = reduce(bgra, 5, 3, 2);
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.reduction, 2);
    EXPECT_EQ(p.fullWidth, 5u);
    EXPECT_EQ(p.fullHeight, 3u);
    struct Case {
        int x, y;
        Rgb want;
    } cases[] = {
        {0, 0, {10, 5, 7}},  // columns 0-1, rows 0-1
        {2, 0, {80, 5, 7}},  // column 4 alone
        {1, 1, {50, 20, 7}}, // columns 2-3 of row 2 alone
        {2, 1, {80, 20, 7}}, // the corner pixel
    };
    for (const Case& c : cases) EXPECT_EQ(at(p, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(BoxReduction, TransparencyShowsTheBackground) {
    // Fully transparent, half-covering black (premultiplied) and opaque white, each a block of its own.
    const auto bgra = pixels(6, 2, [](int x, int) {
        // Each kind is two columns wide and two rows high, so no block mixes them at factor 2.
        if (x < 2) return std::array<std::uint8_t, 4>{0, 0, 0, 0};
        if (x < 4) return std::array<std::uint8_t, 4>{0, 0, 0, 128};
        return std::array<std::uint8_t, 4>{255, 255, 255, 255};
    });
    const Picture p = reduce(bgra, 6, 2, 2);
    // Nothing covers this block, so the grey background of 245 shows unchanged.
    EXPECT_EQ(at(p, 0, 0), (Rgb{245, 245, 245}));
    EXPECT_EQ(at(p, 1, 0), (Rgb{122, 122, 122}));  // 245 * 127 / 255
    EXPECT_EQ(at(p, 2, 0), (Rgb{255, 255, 255}));
}

TEST(BoxReduction, FactorOneKeepsEveryPixel) {
    const auto bgra = pixels(3, 2, [](int x, int y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                           static_cast<std::uint8_t>(x + y), 255};
    });
    const Picture p = reduce(bgra, 3, 2, 1);
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // The channels come out reversed because the source is stored blue first: blue x, green y and
    // red x + y become {x + y, y, x}.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(p, x, y), (Rgb{x + y, y, x}));
}

}  // namespace
