/*
 * Folds one unit at a time through foldUnit, so the comparisons and the search allocate no lowered
 * copies and agree with lowerCaseCopy.
 */
#include "view/text.h"

#include <algorithm>

std::wstring lowerCaseCopy(std::wstring_view text) {
    std::wstring lowered(text);
    for (wchar_t& c : lowered) c = foldUnit(c);
    return lowered;
}

int compareNoCase(std::wstring_view a, std::wstring_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned numbers, so the order is the same where wchar_t is signed.
        const std::uint32_t x = unitValue(foldUnit(a[i]));
        const std::uint32_t y = unitValue(foldUnit(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // No difference in the common part: the shorter text comes first, "ab" before "ABC".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Skips folding for speed, so both texts must come folded: a raw "B" (66) would sort before "a"
// (97).
int compareFolded(std::wstring_view a, std::wstring_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const std::uint32_t x = unitValue(a[i]);
        const std::uint32_t y = unitValue(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool containsNoCase(std::wstring_view name, std::wstring_view search) {
    if (search.empty()) return true;
    if (search.size() > name.size()) return false;
    auto same = [](wchar_t x, wchar_t y) { return foldUnit(x) == foldUnit(y); };
    return std::search(name.begin(), name.end(), search.begin(), search.end(), same) != name.end();
}
