// Similar pictures: the close-pair search (natively and on Windows), and on Windows the
// whole analysis on the photo set and its recall and precision on a generated set.
#include "similar/bench_similar.h"

int main() {
    benchSimilarMatch();
    benchSimilarEqualHashes();
#ifdef _WIN32
    benchSimilarPictures();
#endif
    return 0;
}
