#pragma once
// The cases of bench_similar.
void benchSimilarMatch();
void benchSimilarEqualHashes();
void benchSimilarPictures();  // Windows only: the photo set and the quality set
