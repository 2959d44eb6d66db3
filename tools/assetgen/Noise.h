#pragma once

#include <cstdint>

namespace assetgen {

// Value noise from an integer hash: the same numbers on every machine. With a
// period, the noise repeats every period units along that axis (0: no repeat),
// which is how the backgrounds tile seamlessly.
class Noise {
public:
    explicit Noise(std::uint32_t seed, int periodX = 0, int periodY = 0)
        : seed_(seed), periodX_(periodX), periodY_(periodY)
    {
    }

    // Smooth noise in [0, 1) at (x, y), one lattice cell per unit.
    double at(double x, double y) const;
    // Several octaves added, each at twice the frequency and half the weight;
    // periods double with the frequency so tiling holds for every octave.
    double fractal(double x, double y, int octaves) const;
    // A hash of a lattice point in [0, 1).
    double lattice(int x, int y) const;

private:
    std::uint32_t seed_;
    int periodX_;
    int periodY_;
};

// A small deterministic random generator (xorshift).
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
    std::uint32_t next();
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 8) / 16777216.0; }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

std::uint32_t hash32(std::uint32_t x);

// The 4 x 4 ordered-dither threshold in [0, 1) for a pixel.
double bayer4(int x, int y);

}  // namespace assetgen
