/*
 * Hashed lattice values are blended into smooth, repeatable noise, and a separate generator and
 * dither table serve pixel work. Noise::at mixes the four lattice corners around a point, and
 * fractal sums at over copies of itself with a new seed and doubled periods. Nothing is stored
 * between calls except the state that Random advances.
 */
#include "Noise.h"

namespace assetgen {

namespace {

// The % operator keeps the sign of v, so -1 with period 8 gives -1 and is lifted to 7. A zero
// period leaves v unwrapped.
int wrapped(int v, int period)
{
    if (period <= 0) {
        return v;
    }
    const int m = v % period;
    return m < 0 ? m + period : m;
}

int floorToInt(double v)
{
    const int i = static_cast<int>(v);
    return (v < 0.0 && static_cast<double>(i) != v) ? i - 1 : i;
}

double smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace

std::uint32_t hash32(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

double Noise::lattice(int x, int y) const
{
    const std::uint32_t h =
        hash32(static_cast<std::uint32_t>(wrapped(x, periodX_)) * 0x9e3779b1u ^
               hash32(static_cast<std::uint32_t>(wrapped(y, periodY_)) + seed_ * 0x85ebca6bu));
    // Keeping the top 24 bits and dividing by 2^24 holds the result below 1.
    return static_cast<double>(h >> 8) / 16777216.0;
}

double Noise::at(double x, double y) const
{
    const int x0 = floorToInt(x);
    const int y0 = floorToInt(y);
    const double fx = smooth(x - x0);
    const double fy = smooth(y - y0);
    const double a = lattice(x0, y0);
    const double b = lattice(x0 + 1, y0);
    const double c = lattice(x0, y0 + 1);
    const double d = lattice(x0 + 1, y0 + 1);
    const double top = a + (b - a) * fx;
    const double bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

double Noise::fractal(double x, double y, int octaves) const
{
    double sum = 0.0;
    double weight = 0.5;
    double total = 0.0;
    Noise octave = *this;
    for (int i = 0; i < octaves; ++i) {
        sum += octave.at(x, y) * weight;
        total += weight;
        x *= 2.0;
        y *= 2.0;
        weight *= 0.5;
        octave.seed_ = hash32(octave.seed_ + 1u);
        octave.periodX_ *= 2;
        octave.periodY_ *= 2;
    }
    // Two octaves weigh 0.5 + 0.25, so dividing by 0.75 restores the range. At least one octave is
    // needed, or total is zero.
    return sum / total;
}

std::uint32_t Random::next()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

double bayer4(int x, int y)
{
    static constexpr int kMatrix[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

}  // namespace assetgen
