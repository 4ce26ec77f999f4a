#pragma once
// The rows selected in the file list as the list's own notifications told them: ranges of
// rows, in order. Asking the list control row by row costs a call into the control per
// row (a tenth of a millisecond each under Wine, seconds for a large selection), and
// finding the first selected row makes some controls look at every row before it.
#include <cstddef>
#include <cstdint>
#include <vector>

class SelectedRanges {
public:
    // Rows first..last (inclusive) are selected, or not.
    void set(std::uint64_t first, std::uint64_t last, bool selected);
    // Every row of a list of rowCount rows is selected, or none.
    void setAll(std::uint64_t rowCount, bool selected);
    // The list now has rowCount rows: rows past its end are no longer selected.
    void trim(std::uint64_t rowCount);
    // Exactly these rows are selected (ascending, each once).
    void assign(const std::vector<std::uint64_t>& rows);

    std::uint64_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The lowest and highest selected rows; only when not empty.
    std::uint64_t first() const { return ranges_.front().first; }
    std::uint64_t last() const { return ranges_.back().last; }
    bool contains(std::uint64_t row) const;
    // Every selected row, ascending.
    std::vector<std::uint64_t> rows() const;

private:
    struct Range {
        std::uint64_t first;
        std::uint64_t last;
    };
    // Disjoint, ascending, and never touching: neighbours are merged.
    std::vector<Range> ranges_;
    std::uint64_t count_ = 0;
};
