// Explosions: noise-shaped fireballs cooling to smoke, in palette colours.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Noise.h"
#include "Palette.h"

namespace assetgen {

namespace {

struct Burst {
    double radius;   // of the whole cloud, art pixels
    double heat;     // how much of it still burns, 0..1.5
    double ragged;   // noise in the edge, 0..1
    double hollow;   // 0: a full ball; towards 1 the middle burns out
    int smokeAlpha;  // opacity of the smoke
    std::uint32_t seed;
};

constexpr char kFire[] = "wYyoRrm";  // hottest first
constexpr char kSmoke[] = "Ggs";

// Decides pixel by pixel: the distance from the centre plus edge noise says whether the pixel
// belongs to the cloud, then a temperature t picks a fire colour, a smoke colour or nothing. The
// second noise has its own seed so that hot spots do not follow the outline.
Canvas burst(int size, const Burst& b)
{
    Canvas c(size, size);
    const double centre = size / 2.0;
    const Noise shape(b.seed);
    const Noise heat(b.seed + 7);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            const double d = std::sqrt(dx * dx + dy * dy) / b.radius;
            const double edge = shape.fractal(x / 6.0, y / 6.0, 3) - 0.5;
            const double reach = d + edge * b.ragged;
            if (reach >= 1.0) {
                continue;
            }
            // Moves the hottest place from the centre to a ring at distance hollow. With hollow
            // 0.5 both the centre and the rim come out as 1, fully cooled, and d = 0.5 as 0.
            // hollow must stay below 1 because of the division.
            const double hollowed = b.hollow > 0.0 ? std::fabs(d - b.hollow) / (1.0 - b.hollow) : d;
            double t = b.heat * (1.0 - hollowed) + (heat.fractal(x / 4.0, y / 4.0, 2) - 0.5) * 0.6;
            t += (bayer4(x, y) - 0.5) * 0.12;
            if (t > 0.25) {
                // Spreads t from 1 down to 0.25 over the seven fire colours: t = 0.7 gives 0.4 * 7
                // = 2.8, step 2. The clamp is needed because heat above 1 can push t past 1 and
                // make the step negative.
                const int step =
                    std::clamp(static_cast<int>((1.0 - (t - 0.25) / 0.75) * 7.0), 0, 6);
                c.set(x, y, pal(kFire[step]));
            } else if (b.smokeAlpha > 0) {
                const int step =
                    std::clamp(static_cast<int>((0.25 - t) * 8.0 + edge * 2.0 + 0.5), 0, 2);
                // The outer rim of the smoke gets half the opacity, so the cloud fades out instead
                // of ending hard.
                const int alpha = reach > 0.85 ? b.smokeAlpha / 2 : b.smokeAlpha;
                c.set(x, y, withAlpha(pal(kSmoke[step]), alpha));
            }
        }
    }
    return c;
}

// Pieces flung out: `count` of them, between `from` and `to` art pixels
// from the middle, each a hot spark (`hot`) or a piece of hull (dark, with a
// glowing edge), with a short trail behind it (a long one for sparks).
void flung(Canvas& c, std::uint32_t seed, int count, double from, double to, bool hot,
           double trail = 1.5)
{
    Random r(seed);
    const double centre = c.width() / 2.0;
    for (int i = 0; i < count; ++i) {
        // Directions from a table of unit vectors, so no trigonometry is needed.
        static constexpr double kDirections[16][2] = {
            {1.0, 0.0},  {0.924, 0.383},   {0.707, 0.707},   {0.383, 0.924},
            {0.0, 1.0},  {-0.383, 0.924},  {-0.707, 0.707},  {-0.924, 0.383},
            {-1.0, 0.0}, {-0.924, -0.383}, {-0.707, -0.707}, {-0.383, -0.924},
            {0.0, -1.0}, {0.383, -0.924},  {0.707, -0.707},  {0.924, -0.383}};
        const auto& dir = kDirections[(i * 5 + r.below(3)) % 16];
        const double dist = from + (to - from) * r.unit();
        const int x = static_cast<int>(centre + dir[0] * dist);
        const int y = static_cast<int>(centre + dir[1] * dist);
        const int tx = x - static_cast<int>(std::lround(dir[0] * trail));
        const int ty = y - static_cast<int>(std::lround(dir[1] * trail));
        if (hot) {
            c.set(x, y, pal(i % 3 == 0 ? 'w' : 'Y'));
            c.set(tx, ty, pal('o'));
        } else {
            c.set(x, y, pal(i % 2 == 0 ? 'G' : 'l'));
            c.set(tx, ty, pal(i % 2 == 0 ? 'R' : 'o'));
        }
    }
}

void sparks(Canvas& c, std::uint32_t seed, int count, double from, double to)
{
    flung(c, seed, count, from, to, true);
}

}  // namespace

Canvas explosionSmall(int frame)
{
    // The game swaps the two frames while the explosion lasts, so each swap
    // reads as a burst: a tight white-hot flash with its first sparks, then
    // a ring of fire twice as wide that breaks up, with pieces of the ship
    // and sparks flung out to the edge.
    if (frame == 0) {
        Canvas c = burst(16, {3.8, 1.5, 0.3, 0.0, 0, 101});
        sparks(c, 103, 6, 3.6, 4.6);
        return c;
    }
    Canvas c = burst(16, {5.6, 0.95, 0.4, 0.55, 200, 105});
    flung(c, 107, 6, 7.0, 9.5, false, 1.0);
    flung(c, 109, 4, 7.0, 9.5, true, 1.0);
    return c;
}

Canvas explosionBig(int frame)
{
    // From the first flash to the last smoke.
    static constexpr Burst kFrames[6] = {
        {14.0, 1.5, 0.3, 0.0, 0, 201},    {22.0, 1.35, 0.5, 0.0, 0, 203},
        {27.0, 1.15, 0.6, 0.0, 180, 205}, {29.0, 0.9, 0.7, 0.3, 220, 207},
        {30.0, 0.6, 0.8, 0.5, 200, 209},  {31.0, 0.32, 0.9, 0.65, 130, 211},
    };
    // frame indexes the table directly, so it must be 0 to 5.
    Canvas c = burst(64, kFrames[frame]);
    if (frame == 0) {
        sparks(c, 213, 16, 16.0, 26.0);
    } else if (frame == 1) {
        sparks(c, 215, 14, 23.0, 30.0);
    } else if (frame == 2) {
        sparks(c, 217, 8, 27.0, 31.0);
    }
    return c;
}

}  // namespace assetgen
