/*
 * Gives tests a small RGBA picture to fill and read pixel by pixel, and conversions between sRGB
 * bytes and linear light levels.
 */
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFiles.h"

namespace varkelo::sdltest {

// Each test's own temporary folder.
using TempFolder = test::TempFolder;

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

// An RGBA picture in memory, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Picture(int w, int h, Rgba fill = {255, 255, 255, 255})
        : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                set(x, y, fill);
            }
        }
    }
    void set(int x, int y, Rgba c)
    {
        // Four bytes a pixel, row after row: in a picture 10 wide, pixel (3, 2) starts at byte (2
        // * 10 + 3) * 4 = 92. x and y must lie inside the picture.
        std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    Rgba at(int x, int y) const
    {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

inline double linearFromSrgb(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double srgbFromLinear(double l)
{
    // The limit is linearFromSrgb's own, 0.04045 / 12.92, so both directions change branch at the
    // same colour.
    return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
}

// The 8-bit sRGB value of a linear-light level.
inline int srgbByte(double linear)
{
    // Rounds to the nearest byte without clamping, so levels from 0 to 1 give 0 to 255; 0.5 gives
    // 188.
    return static_cast<int>(std::lround(srgbFromLinear(linear) * 255.0));
}

inline double linearOfByte(int srgb)
{
    return linearFromSrgb(srgb / 255.0);
}

}  // namespace varkelo::sdltest
