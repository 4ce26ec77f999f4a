#pragma once
// Photo-like scenes for the similar-pictures tests and benchmarks, the same on every
// platform from a seed: a gradient in a random direction under soft-edged discs of
// random colours, drawn at any size, optionally through a change of where each pixel
// looks (a mirror, a crop) and of its value (brightness), with optional sensor-like
// noise. Portable, header only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace scene {

struct Disc {
    double x, y, r;
    int colour[3];
};

struct Scene {
    explicit Scene(unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        angle = unit(random) * 6.283;
        for (int k = 0; k < 3; ++k) {
            from[k] = static_cast<int>(unit(random) * 255);
            to[k] = static_cast<int>(unit(random) * 255);
        }
        discs.resize(4 + random() % 5);
        for (Disc& d : discs) {
            d = {unit(random), unit(random), 0.05 + unit(random) * 0.25, {0, 0, 0}};
            for (int& c : d.colour) c = static_cast<int>(unit(random) * 255);
        }
    }
    // The colour at (x, y) of [0, 1) x [0, 1).
    void colour(double x, double y, double out[3]) const {
        const double t = 0.5 + 0.5 * ((x - 0.5) * std::cos(angle) + (y - 0.5) * std::sin(angle));
        for (int k = 0; k < 3; ++k) out[k] = from[k] + (to[k] - from[k]) * t;
        for (const Disc& d : discs) {
            const double inside = std::clamp((d.r - std::hypot(x - d.x, y - d.y)) * 40, 0.0, 1.0);
            for (int k = 0; k < 3; ++k) out[k] = out[k] * (1 - inside / 2) + d.colour[k] * inside / 2;
        }
    }
    double angle;
    int from[3], to[3];
    std::vector<Disc> discs;
};

using Where = std::function<void(double& x, double& y)>;
using Value = std::function<double(double level)>;

// width x height pixels, 3 bytes each (red, green, blue), rows top down; each pixel the
// mean of 2 x 2 samples, plus noise of up to +-noise levels.
inline std::vector<std::uint8_t> drawRgb(const Scene& scene, int width, int height, const Where& where = {},
                                         const Value& value = {}, int noise = 0, unsigned noiseSeed = 1) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::mt19937 random(noiseSeed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            for (int s = 0; s < 4; ++s) {
                double u = (x + 0.25 + 0.5 * (s % 2)) / width, v = (y + 0.25 + 0.5 * (s / 2)) / height;
                if (where) where(u, v);
                double c[3];
                scene.colour(u, v, c);
                for (int k = 0; k < 3; ++k) sum[k] += c[k] / 4;
            }
            for (int k = 0; k < 3; ++k) {
                double level = value ? value(sum[k]) : sum[k];
                if (noise > 0) level += static_cast<int>(random() % static_cast<unsigned>(2 * noise + 1)) - noise;
                rgb[(static_cast<std::size_t>(y) * width + x) * 3 + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(level), 0L, 255L));
            }
        }
    return rgb;
}

// Where-changes of the tests: the picture mirrored left to right, and its centre
// part (the given fraction of each side) enlarged to the whole picture.
inline Where mirrored() {
    return [](double& x, double&) { x = 1 - x; };
}
inline Where centreCrop(double fraction) {
    return [fraction](double& x, double& y) {
        x = (1 - fraction) / 2 + fraction * x;
        y = (1 - fraction) / 2 + fraction * y;
    };
}

}  // namespace scene
