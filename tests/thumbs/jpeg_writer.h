#pragma once
// Writes small baseline JPEG files with chosen block contents, for the tests of the
// JPEG readers: every block gets a given DC level and, optionally, random AC
// coefficients that a reader must step over. Standard Huffman tables, any sampling
// factors, optional restart intervals and an optional Exif block with a thumbnail.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace testjpeg {

struct Sampling {
    int h = 1;
    int v = 1;
};

struct Options {
    int width = 64;
    int height = 64;
    std::vector<Sampling> components{{2, 2}, {1, 1}, {1, 1}};  // one entry: greyscale
    int restartInterval = 0;  // MCUs; 0: none
    int dcQuant = 8;          // first entry of every quantisation table
    bool randomAc = false;    // random AC coefficients in every block
    std::uint32_t seed = 1;
    std::vector<std::uint8_t> exifSegment;  // a whole APP1 segment, marker included, after SOI
};

// The mean sample level (0..255) wanted for component c's block at (bx, by), counted
// in that component's blocks.
using LevelFunction = std::function<int(int c, int bx, int by)>;

// The file, and for each component the quantised DC that was coded for each block.
struct Written {
    std::vector<std::uint8_t> bytes;
    std::vector<std::vector<int>> dc;  // per component, blocks row by row
    std::vector<int> blocksWide;       // per component
};

Written writeJpeg(const Options& options, const LevelFunction& level);

}  // namespace testjpeg
