#include "common/dpi.h"

#include <gtest/gtest.h>

namespace {

TEST(Dpi, ScalesSizesGivenAt96) {
    const struct {
        int pixels, dpi, expected;
    } cases[] = {
        {155, 96, 155},  {155, 120, 194},  {155, 144, 233},  {155, 192, 310},  // 193.75, 232.5, 310
        {1, 144, 2},     {1, 120, 1},      {3, 120, 4},      {0, 192, 0},      // halves round up
        {-5, 144, -8},   {-1, 120, -1},                                         // and away from zero
        {34, 72, 26},    {22, 240, 55},                                         // below and far above 96
        {155, 0, 155},   {155, -10, 155},                                       // no DPI: as at 96
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaleForDpi(c.pixels, c.dpi), c.expected) << c.pixels << " at " << c.dpi;
    }
    // The arithmetic is wide: sizes near the window-size limits do not overflow on the way.
    EXPECT_EQ(scaleForDpi(1000000, 192), 2000000);
    EXPECT_EQ(scaleForDpi(20000000, 144), 30000000);
}

TEST(Dpi, RescalesBetweenTwoDpis) {
    EXPECT_EQ(rescaleForDpi(233, 144, 96), 155);
    EXPECT_EQ(rescaleForDpi(155, 96, 144), 233);
    EXPECT_EQ(rescaleForDpi(320, 96, 192), 640);
    EXPECT_EQ(rescaleForDpi(640, 192, 120), 400);
    EXPECT_EQ(rescaleForDpi(-12, 96, 144), -18);  // font heights are negative
    EXPECT_EQ(rescaleForDpi(90, 144, 144), 90);
    EXPECT_EQ(rescaleForDpi(90, 0, 144), 90);      // an unknown DPI changes nothing
    // There and back again lands where it started for the design's column widths.
    for (int width : {320, 80, 120, 90, 70, 140, 155, 95, 145, 150}) {
        for (int dpi : {120, 144, 168, 192, 288}) {
            EXPECT_EQ(rescaleForDpi(scaleForDpi(width, dpi), dpi, 96), width) << width << " at " << dpi;
        }
    }
}

}  // namespace
