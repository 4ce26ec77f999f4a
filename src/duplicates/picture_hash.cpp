#include "duplicates/picture_hash.h"

#include <algorithm>
#include <cmath>

namespace {

// The 64 lowest frequencies after the mean: the anti-diagonals u + v = 1 to 10
// of the transform, u ascending along each, the last one stopping at u = 9.
constexpr int kTopFrequency = 10;
constexpr int kBits = 64;

struct Frequency {
    int u;  // horizontal
    int v;  // vertical
};

std::array<Frequency, kBits> lowFrequencies() {
    std::array<Frequency, kBits> out{};
    int n = 0;
    for (int d = 1; n < kBits; ++d)
        for (int u = 0; u <= d && n < kBits; ++u) out[static_cast<std::size_t>(n++)] = {u, d - u};
    return out;
}

// cos((2x + 1) k pi / (2 N)) for k = 0..kTopFrequency, x = 0..N-1.
std::array<std::array<double, kHashSide>, kTopFrequency + 1> cosineTable() {
    std::array<std::array<double, kHashSide>, kTopFrequency + 1> t{};
    const double pi = std::acos(-1.0);
    for (int k = 0; k <= kTopFrequency; ++k)
        for (int x = 0; x < kHashSide; ++x)
            t[static_cast<std::size_t>(k)][static_cast<std::size_t>(x)] =
                std::cos((2 * x + 1) * k * pi / (2.0 * kHashSide));
    return t;
}

// The coefficients of every frequency with u + v <= kTopFrequency: the 64 above and
// (kTopFrequency, 0), which the transposed turns need in place of (0, kTopFrequency).
using Coefficients = std::array<std::array<double, kTopFrequency + 1>, kTopFrequency + 1>;  // [u][v]

Coefficients lowCoefficients(const GreySquare& grey) {
    static const auto cosine = cosineTable();
    // Along the rows first: rows[y][u] for the horizontal frequencies needed.
    std::array<std::array<double, kTopFrequency + 1>, kHashSide> rows{};
    for (int y = 0; y < kHashSide; ++y)
        for (int u = 0; u <= kTopFrequency; ++u) {
            double sum = 0;
            for (int x = 0; x < kHashSide; ++x)
                sum += grey[static_cast<std::size_t>(y * kHashSide + x)] *
                       cosine[static_cast<std::size_t>(u)][static_cast<std::size_t>(x)];
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(u)] = sum;
        }
    Coefficients c{};
    for (int u = 0; u <= kTopFrequency; ++u)
        for (int v = 0; u + v <= kTopFrequency; ++v) {
            double sum = 0;
            for (int y = 0; y < kHashSide; ++y)
                sum += rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(u)] *
                       cosine[static_cast<std::size_t>(v)][static_cast<std::size_t>(y)];
            c[static_cast<std::size_t>(u)][static_cast<std::size_t>(v)] = sum;
        }
    return c;
}

// Coefficient (u, v) of the square turned quarters x 90 degrees clockwise. A quarter
// turn moves the cell at (x, y) to (N - 1 - y, x), and cos(k pi (2 (N - 1 - x) + 1) / 2N)
// is (-1)^k cos(k pi (2x + 1) / 2N); so a quarter gives (-1)^u C(v, u), a half
// (-1)^(u + v) C(u, v) and three quarters (-1)^v C(v, u).
double turnedCoefficient(const Coefficients& c, int quarters, Frequency f) {
    const auto at = [&](int u, int v) { return c[static_cast<std::size_t>(u)][static_cast<std::size_t>(v)]; };
    const auto sign = [](int k) { return k % 2 ? -1.0 : 1.0; };
    switch (quarters) {
    case 1: return sign(f.u) * at(f.v, f.u);
    case 2: return sign(f.u + f.v) * at(f.u, f.v);
    case 3: return sign(f.v) * at(f.v, f.u);
    default: return at(f.u, f.v);
    }
}

std::uint64_t hashOfTurn(const Coefficients& c, int quarters) {
    static const auto frequencies = lowFrequencies();
    std::array<double, kBits> coefficients{};
    for (int i = 0; i < kBits; ++i)
        coefficients[static_cast<std::size_t>(i)] =
            turnedCoefficient(c, quarters, frequencies[static_cast<std::size_t>(i)]);
    // The median of the 64: half the bits set whatever the picture's contrast. Each
    // turn has its own: the signs differ, and the quarter turns take (kTopFrequency, 0).
    std::array<double, kBits> sorted = coefficients;
    std::nth_element(sorted.begin(), sorted.begin() + kBits / 2, sorted.end());
    const double upper = sorted[kBits / 2];
    const double lower = *std::max_element(sorted.begin(), sorted.begin() + kBits / 2);
    // A hair above the median, so that a flat picture (every coefficient zero but
    // for rounding) hashes to 0 rather than to its rounding noise.
    const double median = (lower + upper) / 2 + 1e-6;
    std::uint64_t hash = 0;
    for (int i = 0; i < kBits; ++i)
        if (coefficients[static_cast<std::size_t>(i)] > median) hash |= std::uint64_t{1} << i;
    return hash;
}

}  // namespace

std::uint64_t perceptualHash(const GreySquare& grey) { return hashOfTurn(lowCoefficients(grey), 0); }

TurnHashes perceptualHashTurns(const GreySquare& grey) {
    const Coefficients c = lowCoefficients(grey);
    return {hashOfTurn(c, 0), hashOfTurn(c, 1), hashOfTurn(c, 2), hashOfTurn(c, 3)};
}
