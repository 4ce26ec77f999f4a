#pragma once
// The cases of bench_similar.
#include <filesystem>
#include <vector>

#include "catalog/media_entry.h"

void benchSimilarMatch();
void benchSimilarEqualHashes();
void benchSimilarPictures();  // Windows only: the photo set and the quality set
// Windows only: "Keep most pixels" on pictures of the photo set and copies of them that
// it writes once into work.
void benchKeepMostPixels(const std::vector<MediaEntry>& photoSet, const std::filesystem::path& work);
