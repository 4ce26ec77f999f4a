#pragma once
// Case-insensitive text handling for names, extensions and the search box.
// Only A-Z fold to a-z (all that towlower does in the default C locale, which the
// program never changes); texts then compare ordinally by unsigned code unit.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// One code unit folded the way lowerCaseCopy folds it.
constexpr wchar_t foldUnit(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + (L'a' - L'A')) : c; }

// A code unit as the unsigned number that ordinal comparison uses.
constexpr std::uint32_t unitValue(wchar_t c) {
    return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
}

// A copy with every code unit folded.
std::wstring lowerCaseCopy(std::wstring_view text);

// -1, 0 or +1: ordinal comparison of the folded texts; a text that is a prefix of the
// other comes first.
int compareNoCase(std::wstring_view a, std::wstring_view b);

// -1, 0 or +1: ordinal comparison of texts that are already folded.
int compareFolded(std::wstring_view a, std::wstring_view b);

// Whether search occurs in name, both folded; an empty search matches every name.
bool containsNoCase(std::wstring_view name, std::wstring_view search);
