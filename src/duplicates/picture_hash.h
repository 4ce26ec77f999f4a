#pragma once
// A 64-bit perceptual hash of a picture: close pictures (resized, saved again at
// another quality or in another format, a little brighter or darker) get hashes
// that differ in few bits; different pictures in about half of them.
//
// The picture comes as a square of kHashSide x kHashSide grey levels, the whole
// picture stretched into it. The hash is the sign pattern of its lowest 64
// cosine frequencies (the 2-D DCT's first coefficients in zig-zag order, the
// mean left out), each compared with their median. Scaling, re-compression and
// format changes move the low frequencies very little; a change of brightness
// moves the mean alone and a change of contrast scales every coefficient and
// the median alike, so neither flips a bit. A mirror image negates every
// coefficient of odd horizontal frequency, and a crop moves the content: both
// give a different pattern.
//
// A picture turned by a quarter has the transposed coefficients, those of odd
// frequency along one side negated (turned by a half: those of odd u + v), so one
// transform gives the hashes of all four turns.
#include <array>
#include <bit>
#include <cstdint>

constexpr int kHashSide = 32;
using GreySquare = std::array<float, kHashSide * kHashSide>;  // rows top down, 0..255

// Pictures whose hashes differ in at most this many bits are similar: chosen from
// the distances measured on a generated set of copies and unrelated pictures
// (benchmarks/similar: similar-recall and similar-precision print them).
constexpr int kSimilarMaxDistance = 8;

std::uint64_t perceptualHash(const GreySquare& grey);

// The hashes of the picture turned clockwise by 0, 90, 180 and 270 degrees: [k] is
// perceptualHash of the square turned k quarters ([0] the picture as given). A mirror
// image is none of them.
using TurnHashes = std::array<std::uint64_t, 4>;
TurnHashes perceptualHashTurns(const GreySquare& grey);

inline int hashDistance(std::uint64_t a, std::uint64_t b) { return std::popcount(a ^ b); }
