// The scrolling backdrops: the title's layers repeat left to right, the game's
// top to bottom. Every procedural value comes from noise with a matching period
// and every placed object wraps around the repeating edge.
#include <algorithm>

#include "Art.h"
#include "Noise.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kTitleSize = 480;  // art pixels, both ways
// The title's prompt blinks at screen rows 640-672 (art 320-336): nothing of
// the nearer layers rises above kSkylineHigh, so a clear band of sky is left
// for it, with the city, the hills and the bay below.
constexpr int kSkylineHigh = 350;
constexpr int kHillsLow = 392;
constexpr int kShore = 404;
constexpr int kGameWidth = 256;
constexpr int kGameHeight = 480;

int wrap(int v, int period)
{
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// A palette step picked from a ramp by a value in [0, 1], with ordered dither.
Colour rampColour(const char* ramp, double v, int x, int y)
{
    const int steps = static_cast<int>(std::char_traits<char>::length(ramp));
    const double scaled = std::clamp(v, 0.0, 1.0) * (steps - 1) + bayer4(x, y) - 0.5;
    const int step = std::clamp(static_cast<int>(scaled + 0.5), 0, steps - 1);
    return pal(ramp[step]);
}

void setWrapped(Canvas& c, int x, int y, Colour colour, bool wrapX, bool wrapY)
{
    if (wrapX) {
        x = wrap(x, c.width());
    }
    if (wrapY) {
        y = wrap(y, c.height());
    }
    c.set(x, y, colour);
}

// Stars of a few sizes; bright ones get a cross of light.
void scatterStars(Canvas& c, std::uint32_t seed, int count, const char* colours, int bigEvery,
                  bool wrapX, bool wrapY, int alpha = 255)
{
    Random r(seed);
    const int n = static_cast<int>(std::char_traits<char>::length(colours));
    for (int i = 0; i < count; ++i) {
        const int x = r.below(c.width());
        const int y = r.below(c.height());
        const Colour colour = withAlpha(pal(colours[r.below(n)]), alpha);
        setWrapped(c, x, y, colour, wrapX, wrapY);
        if (bigEvery > 0 && i % bigEvery == 0) {
            const Colour arm = withAlpha(pal(colours[std::max(0, n - 2)]), alpha * 3 / 4);
            setWrapped(c, x, y, withAlpha(pal('w'), alpha), wrapX, wrapY);
            setWrapped(c, x - 1, y, arm, wrapX, wrapY);
            setWrapped(c, x + 1, y, arm, wrapX, wrapY);
            setWrapped(c, x, y - 1, arm, wrapX, wrapY);
            setWrapped(c, x, y + 1, arm, wrapX, wrapY);
        }
    }
}

// Translucent nebula: colour and coverage from two noises, alpha in a few
// steps so it stays pixel art.
void nebula(Canvas& c, const Noise& density, const Noise& tint, double scale, const char* ramp,
            double threshold, int maxAlpha)
{
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const double d = density.fractal(x / scale, y / scale, 4);
            if (d < threshold) {
                continue;
            }
            const double strength = (d - threshold) / (1.0 - threshold);
            const int level = std::clamp(static_cast<int>(strength * 4.0 + bayer4(x, y)), 0, 3);
            if (level == 0) {
                continue;
            }
            const double t = tint.fractal(x / scale, y / scale, 2);
            const Colour colour = rampColour(ramp, t * 0.6 + strength * 0.8, x, y);
            c.set(x, y, withAlpha(colour, maxAlpha * level / 3));
        }
    }
}

// The near layer of the title: a city on the shore of a bay, windows lit,
// beacons on its towers, a row of lamps along the quay, and the bay below
// reflecting it all in broken ripples. It repeats left to right.
void nearCity(Canvas& c)
{
    Random r(57);
    // The buildings, one after another along the shore, wrapping at the edge.
    int x = 0;
    int tallest = 0;
    while (x < kTitleSize) {
        const int w = 8 + r.below(16);
        const bool tower = tallest++ % 4 == 1;
        const int top = tower ? kSkylineHigh + r.below(8) : kSkylineHigh + 16 + r.below(34);
        for (int xx = 0; xx < w; ++xx) {
            for (int y = top; y < kShore; ++y) {
                char key = 's';
                if (y == top) {
                    key = 'G';
                } else if (xx == 0) {
                    key = 'g';
                } else if (xx == w - 1) {
                    key = 'n';
                }
                setWrapped(c, x + xx, y, pal(key), true, false);
            }
        }
        // Windows in rows of lit and dark panes.
        for (int y = top + 3; y < kShore - 3; y += 3) {
            for (int xx = 2; xx < w - 2; xx += 2) {
                const int roll = r.below(10);
                if (roll < 4) {
                    const char* lights = "oyAc";
                    setWrapped(c, x + xx, y, pal(lights[roll]), true, false);
                } else if (roll < 6) {
                    setWrapped(c, x + xx, y, pal('k'), true, false);
                }
            }
        }
        if (tower) {
            for (int y = top - 6; y < top; ++y) {
                setWrapped(c, x + w / 2, y, pal('g'), true, false);
            }
            setWrapped(c, x + w / 2, top - 7, pal('R'), true, false);
        }
        x += w + r.below(5);
    }
    // The quay: a lit edge with lamps.
    for (int xx = 0; xx < kTitleSize; ++xx) {
        c.set(xx, kShore, pal('G'));
        c.set(xx, kShore + 1, pal(xx % 12 == 5 ? 'Y' : 'g'));
        c.set(xx, kShore + 2, pal('s'));
    }
    // The bay: dark water, lighter towards the shore, with the city's lights
    // mirrored in ripples that break up further down.
    const Noise ripple(59, 24, 0);
    for (int y = kShore + 3; y < kTitleSize; ++y) {
        const double depth = static_cast<double>(y - kShore) / (kTitleSize - kShore);
        for (int xx = 0; xx < kTitleSize; ++xx) {
            const double wave = ripple.fractal(xx / 20.0, y / 3.0, 2);
            c.set(xx, y, rampColour("bbdn", depth * 0.9 + (wave - 0.5) * 0.5, xx, y));
            const int mirrored = 2 * kShore - y;
            const Colour above = c.get(xx, mirrored);
            const bool breaks = wave < 0.25 + depth * 0.45;
            if (mirrored >= 0 && !breaks) {
                if (above == pal('y') || above == pal('A') || above == pal('Y')) {
                    c.set(xx, y, pal('a'));
                } else if (above == pal('o') || above == pal('R')) {
                    c.set(xx, y, pal('u'));
                } else if (above == pal('c')) {
                    c.set(xx, y, pal('t'));
                } else if (above == pal('s') || above == pal('g')) {
                    c.set(xx, y, pal('n'));
                }
            }
        }
    }
}

}  // namespace

Canvas titleBackground(int layer)
{
    Canvas c(kTitleSize, kTitleSize);
    switch (layer) {
        case 0: {
            // The far sky: black-blue above, a violet glow low over the horizon.
            const Noise glowNoise(11, 8, 0);
            for (int y = 0; y < kTitleSize; ++y) {
                for (int x = 0; x < kTitleSize; ++x) {
                    const double height = static_cast<double>(y) / kTitleSize;
                    const double n = glowNoise.fractal(x / 60.0, y / 60.0, 4);
                    const double v = height * height * 0.9 + (n - 0.5) * 0.35;
                    c.set(x, y, rampColour("kkndvV", v, x, y));
                }
            }
            scatterStars(c, 21, 500, "gsG", 0, true, false);
            break;
        }
        case 1:
            scatterStars(c, 31, 260, "GlLCw", 13, true, false);
            break;
        case 2: {
            const Noise density(41, 6, 0);
            const Noise tint(43, 6, 0);
            nebula(c, density, tint, 80.0, "vpVPb", 0.55, 150);
            // A far range of hills low behind the city, lit violet along its
            // crest by the glow over the horizon; it stays below the band
            // where the prompt blinks.
            const Noise ridge(51, 12, 0);
            for (int x = 0; x < kTitleSize; ++x) {
                const double r = ridge.fractal(x / 40.0, 0.5, 4);
                const int top = kHillsLow - static_cast<int>(r * 40.0);
                for (int y = top; y < kTitleSize; ++y) {
                    char key = 'n';
                    if (y == top) {
                        key = 'V';
                    } else if (y == top + 1) {
                        key = 'v';
                    } else if (y < top + 4 && bayer4(x, y) < 0.5) {
                        key = 'v';
                    }
                    c.set(x, y, pal(key));
                }
            }
            break;
        }
        default:
            nearCity(c);
            break;
    }
    return c;
}

namespace {

// A girder: two rails with cross bracing and a warning light on the end,
// the i-th of a few spread down the picture, by the sides.
void girder(Canvas& c, Random& r, int i, Colour rail, Colour lit, Colour brace)
{
    const int w = 7 + r.below(4);
    const int h = 48 + 8 * r.below(6);
    const int x = (i % 2 == 0) ? 2 + r.below(36) : kGameWidth - w - 2 - r.below(36);
    const int y = i * 120 + r.below(60);
    for (int yy = 0; yy < h; ++yy) {
        setWrapped(c, x, y + yy, lit, false, true);
        setWrapped(c, x + 1, y + yy, rail, false, true);
        setWrapped(c, x + w - 2, y + yy, rail, false, true);
        setWrapped(c, x + w - 1, y + yy, brace, false, true);
        const int phase = yy % 8;
        if (phase == 0) {
            for (int xx = 1; xx < w - 1; ++xx) {
                setWrapped(c, x + xx, y + yy, rail, false, true);
            }
        }
        const int across = (w - 3) * phase / 8;
        setWrapped(c, x + 1 + across, y + yy, brace, false, true);
        setWrapped(c, x + w - 2 - across, y + yy, brace, false, true);
    }
    setWrapped(c, x + w / 2, y - 1, pal('r'), false, true);
}

// A small half see-through rock somewhere on the picture.
void rock(Canvas& c, Random& r)
{
    const int cx = 20 + r.below(kGameWidth - 40);
    const int cy = r.below(kGameHeight);
    const int rad = 2 + r.below(3);
    for (int yy = -rad; yy <= rad; ++yy) {
        for (int xx = -rad; xx <= rad; ++xx) {
            if (xx * xx + yy * yy > rad * rad) {
                continue;
            }
            const char key = (xx + yy < 0) ? 'G' : 'g';
            setWrapped(c, cx + xx, cy + yy, withAlpha(pal(key), 120), false, true);
        }
    }
}

}  // namespace

Canvas gameBackground(int layer)
{
    Canvas c(kGameWidth, kGameHeight);
    switch (layer) {
        case 0: {
            // Deep space with faint blue and violet veils.
            const Noise veil(61, 0, 8);
            const Noise hue(63, 0, 8);
            for (int y = 0; y < kGameHeight; ++y) {
                for (int x = 0; x < kGameWidth; ++x) {
                    const double v = veil.fractal(x / 60.0, y / 60.0, 4);
                    const double h = hue.fractal(x / 60.0, y / 60.0, 2);
                    const double level = std::max(0.0, v - 0.45) * 2.2;
                    const char* ramp = h > 0.5 ? "kknd" : "kknv";
                    c.set(x, y, rampColour(ramp, level, x, y));
                }
            }
            scatterStars(c, 65, 220, "sgG", 0, false, true);
            // Girders of some far station drifting past, dim in the dark.
            Random r(91);
            for (int i = 0; i < 4; ++i) {
                girder(c, r, i, pal('s'), pal('g'), pal('n'));
            }
            break;
        }
        case 1: {
            // Dust: faint drifting specks and wisps.
            const Noise density(71, 0, 12);
            const Noise tint(73, 0, 12);
            nebula(c, density, tint, 40.0, "sdbB", 0.62, 90);
            scatterStars(c, 75, 160, "gG", 0, false, true, 160);
            // A few rocks tumbling past.
            Random r(93);
            for (int i = 0; i < 6; ++i) {
                rock(c, r);
            }
            break;
        }
        case 2:
            scatterStars(c, 81, 130, "GlLCw", 11, false, true);
            break;
        default: {
            // The nearest and fastest layer passes the same place every two
            // seconds, so it holds nothing the eye could pick out and see
            // again: only an even drizzle of faint, short speed streaks, one
            // in every few lines. The landmarks ride the slow layers.
            Random r(91);
            constexpr int kStreaks = 120;
            for (int i = 0; i < kStreaks; ++i) {
                const int y = i * kGameHeight / kStreaks + r.below(kGameHeight / kStreaks);
                const int x = r.below(kGameWidth);
                const int length = 2 + r.below(3);
                const Colour colour = withAlpha(pal(i % 4 == 0 ? 'l' : 'G'), 70 + r.below(40));
                for (int yy = 0; yy < length; ++yy) {
                    setWrapped(c, x, y + yy, colour, false, true);
                }
            }
            break;
        }
    }
    return c;
}

}  // namespace assetgen
