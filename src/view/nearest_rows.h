#pragma once
// The order in which the rows of a view are visited for work the user waits on (the
// details of the files): the rows in sight first, top to bottom, then the others by their
// distance from them, the one below before the one above.
#include <cstddef>
#include <optional>

class NearestRows {
public:
    // Rows 0 to rowCount - 1, with [first, first + count) in sight (cut to the rows).
    void reset(std::size_t rowCount, std::size_t first, std::size_t count);
    // The next row, or nothing once every row was given.
    std::optional<std::size_t> next();
    bool exhausted() const { return given_ >= rowCount_; }

private:
    std::size_t rowCount_ = 0;
    std::size_t given_ = 0;
    std::size_t inSightNext_ = 0;  // the next row in sight
    std::size_t inSightEnd_ = 0;
    std::size_t below_ = 0;        // the next row below the rows in sight
    std::size_t above_ = 0;        // rows above still to give: the next is above_ - 1
    bool belowTurn_ = true;
};
