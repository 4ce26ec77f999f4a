#pragma once
// The view computation done exactly as the algorithm describes it, step by step:
// a lower-cased copy of both texts for every comparison, the date test with its
// local-time conversions for every entry. Slow on purpose; tests and benchmarks
// compare the real buildViewIndex against it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/media_entry.h"
#include "view/view_index.h"

namespace reference {

std::wstring lowerCaseCopy(std::wstring_view text);
int compareNoCase(std::wstring_view a, std::wstring_view b);
bool containsNoCase(std::wstring_view name, std::wstring_view search);

// The comparator's three-way result r before the direction is applied.
int compareEntries(const MediaEntry& a, const MediaEntry& b, SortColumn column);

ViewIndex buildViewIndex(const std::vector<MediaEntry>& entries, const ViewQuery& query, std::int64_t nowTicks1970);

}  // namespace reference
