/*
 * Packs positions 64 to a word, so the ascending search passes over 64 absent positions with one
 * comparison.
 */
#include "catalog/position_bits.h"

#include <bit>

PositionBits::PositionBits(std::size_t size) : words_((size + 63) / 64, 0), size_(size) {}

bool PositionBits::contains(std::size_t position) const {
    return position < size_ && (words_[position / 64] >> (position % 64) & 1u) != 0;
}

void PositionBits::add(std::size_t position) {
    if (position >= size_) return;
    std::uint64_t& word = words_[position / 64];
    const std::uint64_t bit = std::uint64_t{1} << (position % 64);
    // A repeated add must not reach the increment, or count_ would exceed the number of set bits.
    if (word & bit) return;
    word |= bit;
    ++count_;
}

std::optional<std::size_t> PositionBits::nextFrom(std::size_t from) const {
    if (from >= size_) return std::nullopt;
    std::size_t index = from / 64;
    // Masks off positions before from: 70 clears bits 0 to 5 of word 1.
    std::uint64_t word = words_[index] & (~std::uint64_t{0} << (from % 64));
    while (word == 0) {
        if (++index == words_.size()) return std::nullopt;
        word = words_[index];
    }
    // Stays below size_, because add sets no bit at or past it.
    return index * 64 + static_cast<std::size_t>(std::countr_zero(word));
}
