#include "duplicates/grey_square.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sums of luminance over [0, X) x [0, Y) for whole X and Y; between whole values
// the sum grows linearly along each side, so the table answers any rectangle with
// fractional edges exactly.
class AreaSums {
public:
    explicit AreaSums(const Picture& p) : width_(p.width), height_(p.height), sums_((p.width + 1) * std::size_t(p.height + 1)) {
        for (int y = 0; y < height_; ++y) {
            double row = 0;
            const std::uint8_t* rgb = p.rgb.data() + static_cast<std::size_t>(y) * p.width * 3;
            for (int x = 0; x < width_; ++x, rgb += 3) {
                row += 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
                at(x + 1, y + 1) = at(x + 1, y) + row;
            }
        }
    }
    // The sum over [0, x) x [0, y), 0 <= x <= width, 0 <= y <= height.
    double upTo(double x, double y) const {
        const int x0 = std::min(static_cast<int>(x), width_ - 1), y0 = std::min(static_cast<int>(y), height_ - 1);
        const double fx = x - x0, fy = y - y0;
        const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
        const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    }

private:
    double& at(int x, int y) { return sums_[static_cast<std::size_t>(y) * (width_ + 1) + x]; }
    double at(int x, int y) const { return sums_[static_cast<std::size_t>(y) * (width_ + 1) + x]; }
    int width_;
    int height_;
    std::vector<double> sums_;
};

}  // namespace

bool greySquareOf(const Picture& picture, GreySquare& out) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() < static_cast<std::size_t>(picture.width) * picture.height * 3)
        return false;
    // The part of the pixels that shows the picture: all of them unless a reduced
    // copy was rounded up to whole blocks.
    const double reduction = picture.reduction > 0 ? picture.reduction : 1;
    double extentX = picture.width, extentY = picture.height;
    if (picture.fullWidth > 0) extentX = std::min(extentX, picture.fullWidth / reduction);
    if (picture.fullHeight > 0) extentY = std::min(extentY, picture.fullHeight / reduction);
    const AreaSums sums(picture);
    for (int j = 0; j < kHashSide; ++j) {
        const double y0 = extentY * j / kHashSide, y1 = extentY * (j + 1) / kHashSide;
        for (int i = 0; i < kHashSide; ++i) {
            const double x0 = extentX * i / kHashSide, x1 = extentX * (i + 1) / kHashSide;
            const double sum = sums.upTo(x1, y1) - sums.upTo(x0, y1) - sums.upTo(x1, y0) + sums.upTo(x0, y0);
            out[static_cast<std::size_t>(j * kHashSide + i)] = static_cast<float>(sum / ((x1 - x0) * (y1 - y0)));
        }
    }
    return true;
}
