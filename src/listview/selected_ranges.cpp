/*
 * Keeps a set of selected rows as sorted, merged ranges with a running count, so that large
 * selections stay cheap to store and query. Changes to part of the selection go through set, which
 * trim also uses to cut off the tail; setAll and assign rebuild the ranges from nothing. Each of
 * them must keep count_ equal to the rows the ranges cover, since rows() reserves by it.
 */
#include "listview/selected_ranges.h"

#include <algorithm>

void SelectedRanges::set(std::uint64_t first, std::uint64_t last, bool selected) {
    if (first > last) return;
    // The ranges that overlap or touch first..last are replaced by what is left of them.
    auto begin = std::lower_bound(ranges_.begin(), ranges_.end(), first,
                                  [](const Range& r, std::uint64_t row) { return r.last + 1 < row; });
    // A range that starts right after last is taken in only when selecting, so that it merges: 2-4
    // and 8-9 with 5-7 selected become 2-9. Deselecting 4-6 from 2-9 leaves 2-3 and 7-9.
    auto end = begin;
    while (end != ranges_.end() && end->first <= last + 1 && (end->first <= last || selected)) ++end;
    std::vector<Range> replacement;
    if (selected) {
        Range merged{first, last};
        if (begin != end) {
            merged.first = std::min(first, begin->first);
            merged.last = std::max(last, (end - 1)->last);
        }
        replacement.push_back(merged);
    } else {
        for (auto it = begin; it != end; ++it) {
            if (it->first < first) replacement.push_back({it->first, first - 1});
            if (it->last > last) replacement.push_back({last + 1, it->last});
        }
    }
    // The old ranges must be counted out before erase invalidates the iterators.
    for (auto it = begin; it != end; ++it) count_ -= it->last - it->first + 1;
    for (const Range& r : replacement) count_ += r.last - r.first + 1;
    const auto at = ranges_.erase(begin, end);
    ranges_.insert(at, replacement.begin(), replacement.end());
}

void SelectedRanges::setAll(std::uint64_t rowCount, bool selected) {
    ranges_.clear();
    count_ = 0;
    if (selected && rowCount > 0) {
        ranges_.push_back({0, rowCount - 1});
        count_ = rowCount;
    }
}

void SelectedRanges::trim(std::uint64_t rowCount) {
    // The empty test comes first because last() reads the back of the vector.
    if (ranges_.empty() || last() < rowCount) return;
    if (rowCount == 0) return setAll(0, false);
    set(rowCount, last(), false);
}

void SelectedRanges::assign(const std::vector<std::uint64_t>& rows) {
    ranges_.clear();
    // Correct only because the input has no repeated row; ascending order is what lets a row
    // extend the last range.
    count_ = rows.size();
    for (const std::uint64_t row : rows) {
        if (!ranges_.empty() && ranges_.back().last + 1 == row)
            ranges_.back().last = row;
        else
            ranges_.push_back({row, row});
    }
}

bool SelectedRanges::contains(std::uint64_t row) const {
    // Finds the first range ending at or after row; as ranges are disjoint and sorted, no other
    // range can hold it.
    const auto it = std::lower_bound(ranges_.begin(), ranges_.end(), row,
                                     [](const Range& r, std::uint64_t value) { return r.last < value; });
    return it != ranges_.end() && it->first <= row;
}

std::vector<std::uint64_t> SelectedRanges::rows() const {
    std::vector<std::uint64_t> rows;
    rows.reserve(static_cast<std::size_t>(count_));
    for (const Range& r : ranges_)
        for (std::uint64_t row = r.first; row <= r.last; ++row) rows.push_back(row);
    return rows;
}
