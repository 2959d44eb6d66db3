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
            break;
        }
        default: {
            // Jagged silhouettes of a far-off range along the bottom, lit from behind.
            const Noise ridge(51, 12, 0);
            const Noise spires(53, 24, 0);
            for (int x = 0; x < kTitleSize; ++x) {
                const double r = ridge.fractal(x / 40.0, 0.5, 4);
                const double s = spires.at(x / 20.0, 0.5);
                int top = 400 - static_cast<int>(r * 70.0);
                if (s > 0.8) {
                    top -= static_cast<int>((s - 0.8) * 250.0);
                }
                for (int y = std::max(top, 0); y < kTitleSize; ++y) {
                    char key = 'k';
                    if (y == top) {
                        key = 'V';
                    } else if (y == top + 1) {
                        key = 'v';
                    } else if (y < top + 6) {
                        key = 'n';
                    }
                    c.set(x, y, pal(key));
                }
            }
            // Towers standing on the range, with lit windows.
            Random towers(57);
            for (int i = 0; i < 9; ++i) {
                const int w = 5 + towers.below(8);
                const int x0 = i * 53 + towers.below(30);
                int ground = kTitleSize;
                for (int x = x0; x < x0 + w; ++x) {
                    for (int y = 0; y < kTitleSize; ++y) {
                        if (c.get(wrap(x, kTitleSize), y).a != 0) {
                            ground = std::min(ground, y);
                            break;
                        }
                    }
                }
                const int top = ground - 10 - towers.below(26);
                for (int x = x0; x < x0 + w; ++x) {
                    for (int y = top; y < ground + 4; ++y) {
                        char key = 'k';
                        if (y == top) {
                            key = 'V';
                        } else if (x == x0) {
                            key = 'v';
                        }
                        c.set(wrap(x, kTitleSize), y, pal(key));
                    }
                }
                c.set(wrap(x0 + w / 2, kTitleSize), top - 1, pal('R'));
                for (int y = top + 3; y < ground; y += 3) {
                    for (int x = x0 + 2; x < x0 + w - 1; x += 2) {
                        if (towers.below(3) == 0) {
                            c.set(wrap(x, kTitleSize), y, pal(towers.below(4) == 0 ? 'c' : 'o'));
                        }
                    }
                }
            }
            break;
        }
    }
    return c;
}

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
            break;
        }
        case 1: {
            // Dust: faint drifting specks and wisps.
            const Noise density(71, 0, 12);
            const Noise tint(73, 0, 12);
            nebula(c, density, tint, 40.0, "sdbB", 0.62, 90);
            scatterStars(c, 75, 160, "gG", 0, false, true, 160);
            break;
        }
        case 2:
            scatterStars(c, 81, 130, "GlLCw", 11, false, true);
            break;
        default: {
            // Girders of some far station drifting past, half see-through: two
            // rails with cross bracing and a warning light on the end.
            Random r(91);
            for (int i = 0; i < 4; ++i) {
                const int w = 7 + r.below(4);
                const int h = 48 + 8 * r.below(6);
                const int x = (i % 2 == 0) ? 2 + r.below(36) : kGameWidth - w - 2 - r.below(36);
                const int y = i * 120 + r.below(60);
                const Colour rail = withAlpha(pal('g'), 130);
                const Colour lit = withAlpha(pal('G'), 130);
                const Colour brace = withAlpha(pal('s'), 120);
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
                setWrapped(c, x + w / 2, y - 1, withAlpha(pal('R'), 220), false, true);
            }
            // A few rocks.
            for (int i = 0; i < 6; ++i) {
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
            break;
        }
    }
    return c;
}

}  // namespace assetgen
