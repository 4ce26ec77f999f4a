/*
 * Measures what an Exif orientation costs by making thumbnails of two copies of each photo, one
 * marked 1 and one marked 6. The copies are prepared and read once before any timing, then each
 * pair is timed three times on both sides. The totals become a mean per thumbnail, with the turned
 * copies reported as ours and the upright ones as baseline.
 */
#include "bench_oriented_win.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/gdi_owner_win.h"
#include "support/bench.h"
#include "support/clock_win.h"
#include "support/exif_segment.h"
#include "support/photo_files_win.h"
#include "thumbs/thumb_producers_win.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void benchOrientedThumbnails(const std::vector<fs::path>& photoFiles, const fs::path& work) {
    std::vector<std::pair<fs::path, fs::path>> pairs;
    fs::create_directories(work);
    for (const fs::path& file : photoFiles) {
        if (file.extension() != ".jpg" || file.filename().string().rfind("broken", 0) == 0) continue;
        const fs::path upright = work / (file.stem().string() + "_o1.jpg");
        const fs::path turned = work / (file.stem().string() + "_o6.jpg");
        // If either copy is missing, both are written again from the same source bytes.
        if (!fs::exists(upright) || !fs::exists(turned)) {
            const std::vector<std::uint8_t> bytes = readAll(file);
            photos::writeBytes(upright, photos::withOrientation(bytes, 1));
            photos::writeBytes(turned, photos::withOrientation(bytes, 6));
        }
        pairs.emplace_back(upright, turned);
    }
    // Also keeps the means at the end from dividing by zero.
    if (pairs.empty()) return;
    for (const auto& [upright, turned] : pairs) {  // into the page cache
        readAll(upright);
        readAll(turned);
    }
    double uprightMs = 0, turnedMs = 0;
    int made = 0;
    // Each pair in turn, the order alternating, so that drift of the machine falls on both.
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // Pair 0 starts upright and pair 1 turned in round 0; round 1 swaps them.
            const bool turnedFirst = (i + static_cast<std::size_t>(round)) % 2 == 1;
            for (int k = 0; k < 2; ++k) {
                // The first pass takes the side turnedFirst names, the second pass the other one.
                const bool isTurned = (k == 0) == turnedFirst;
                const double t0 = bench::nowMs();
                // The bitmap lives until the end of the pass, after the clock is read, so its
                // destruction is not timed.
                UniqueGdiObject<HBITMAP> bitmap(
                    makeImageThumbnail((isTurned ? pairs[i].second : pairs[i].first).wstring(), 64));
                (isTurned ? turnedMs : uprightMs) += bench::nowMs() - t0;
                // A failed attempt still adds its time; the count printed below shows how many
                // succeeded.
                made += bitmap ? 1 : 0;
            }
        }
    std::printf("oriented: %zu photos x 3 rounds, %d thumbnails made of %zu\n", pairs.size(), made, pairs.size() * 6);
    bench::printBench("thumbs-oriented", turnedMs / (3.0 * pairs.size()), uprightMs / (3.0 * pairs.size()), "ms");
}
