#pragma once
// The cases of bench_similar.
void benchSimilarMatch();
void benchSimilarPictures();  // Windows only: the photo set and the quality set
