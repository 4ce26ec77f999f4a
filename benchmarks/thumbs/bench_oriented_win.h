#pragma once
// Thumbnails of photos that carry an Exif orientation against the same photos upright.
#include <filesystem>
#include <vector>

// For every JPEG of the set, one copy whose Exif block says Orientation 1 and one that
// says 6 (same bytes otherwise, written once into work), made into thumbnails in turn:
// BENCH thumbs-oriented ours=<ms for the turned ones> baseline=<ms for the upright ones>.
void benchOrientedThumbnails(const std::vector<std::filesystem::path>& photos, const std::filesystem::path& work);
