/*
 * Hands out each row number once, from cursors that reset places around the range in sight and
 * next moves outward.
 */
#include "view/nearest_rows.h"

#include <algorithm>

void NearestRows::reset(std::size_t rowCount, std::size_t first, std::size_t count) {
    rowCount_ = rowCount;
    given_ = 0;
    inSightNext_ = std::min(first, rowCount);
    inSightEnd_ = inSightNext_ + std::min(count, rowCount - inSightNext_);
    below_ = inSightEnd_;
    above_ = inSightNext_;
    belowTurn_ = true;
}

std::optional<std::size_t> NearestRows::next() {
    if (given_ >= rowCount_) return std::nullopt;
    ++given_;
    if (inSightNext_ < inSightEnd_) return inSightNext_++;
    const bool belowLeft = below_ < rowCount_;
    const bool aboveLeft = above_ > 0;
    // With 6 rows and rows 2-3 in sight, the order is 2, 3, 4, 1, 5, 0.
    const bool takeBelow = belowLeft && (belowTurn_ || !aboveLeft);
    belowTurn_ = !belowTurn_;
    if (takeBelow) return below_++;
    return --above_;
}
