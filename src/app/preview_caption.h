#pragma once
// The line of text under the preview's picture. Portable, so it can be checked without a
// window.
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/media_details.h"

// "IMG_0412.JPG  ·  4000 × 3000  ·  2023-07-14 18:05  ·  3.2 MB": the name, the upright
// size, the playing length, when it was taken and the size in bytes, in the texts the
// file list's columns show; the parts the details leave unknown are left out.
std::wstring previewCaption(std::wstring_view name, const MediaDetails& details, std::uint64_t bytes);
