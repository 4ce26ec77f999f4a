#include <gtest/gtest.h>

#include "thumbs/thumb_geometry.h"

namespace {

struct FitCase {
    std::int64_t w, h;
    int boxW, boxH;
    FitRect expected;
};

TEST(FitCentred, ThumbnailAndPreviewCases) {
    const FitCase cases[] = {
        {640, 480, 64, 64, {0, 8, 64, 48}},       // scale 0.1
        {100, 300, 64, 64, {21, 0, 21, 64}},      // narrow: centred horizontally
        {32, 32, 64, 64, {0, 0, 64, 64}},         // small pictures are enlarged
        {1, 1000, 64, 64, {32, 0, 0, 64}},        // the width truncates to nothing
        {4000, 3000, 800, 140, {307, 0, 186, 140}},  // the preview panel
        {16, 16, 800, 140, {330, 0, 140, 140}},
        {4000, 3000, 800, 0, {0, 0, 0, 0}},       // a panel of height 0
        {0, 10, 64, 64, {0, 0, 0, 0}},
    };
    for (const FitCase& c : cases) {
        const FitRect r = fitCentred(c.w, c.h, c.boxW, c.boxH);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH << ": got " << r.x << ","
                                 << r.y << " " << r.width << "x" << r.height;
    }
}

}  // namespace
