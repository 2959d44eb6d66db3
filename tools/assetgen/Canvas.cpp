/*
 * Stores a picture as one row-major vector and draws shapes into it with integer arithmetic.
 * Shapes may hang over the edge: fill clips its loop bounds, while line, disc and the paste
 * functions go pixel by pixel through set or blend, which ignore points outside. Fill and set
 * replace a pixel including its alpha, whereas blend and the pastes composite over it. The
 * scaling, padding and mirroring functions leave the source alone and return a new canvas.
 */
#include "Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace assetgen {

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill)
{
}

Colour Canvas::get(int x, int y) const
{
    if (!inside(x, y)) {
        // Neighbour tests such as the one in outlined rely on this: beyond the edge counts as
        // transparent, so they need no bounds checks.
        return kClear;
    }
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Canvas::set(int x, int y, Colour c)
{
    if (inside(x, y)) {
        pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
    }
}

void Canvas::blend(int x, int y, Colour c)
{
    if (!inside(x, y) || c.a == 0) {
        return;
    }
    Colour& d = pixels_[static_cast<std::size_t>(y * width_ + x)];
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    // Integer "over" so the result never depends on float rounding.
    const int sa = c.a;
    // The share of the old pixel that still shows through. With sa 128 over an opaque pixel, da is
    // 127 and oa 255, so a channel of 200 over 100 becomes 38300 / 255 = 150. The early return for
    // alpha 0 keeps oa above zero for the division.
    const int da = d.a * (255 - sa) / 255;
    const int oa = sa + da;
    auto mix = [&](int s, int t) { return static_cast<std::uint8_t>((s * sa + t * da) / oa); };
    d = Colour{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(oa)};
}

void Canvas::fill(int x, int y, int w, int h, Colour c)
{
    for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy) {
        for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx) {
            pixels_[static_cast<std::size_t>(yy * width_ + xx)] = c;
        }
    }
}

void Canvas::frame(int x, int y, int w, int h, Colour c)
{
    fill(x, y, w, 1, c);
    fill(x, y + h - 1, w, 1, c);
    fill(x, y, 1, h, c);
    fill(x + w - 1, y, 1, h, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, Colour c)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term, with dy held negative. From (0,0) to (3,1) it starts at 2 and the
    // line visits (1,0), (2,1) and (3,1). Both steps below must test the same e2, taken before err
    // changes, so that one pass can move diagonally.
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::disc(int cx, int cy, int radius, Colour c)
{
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            // The extra radius in the limit approximates a circle of radius + 0.5, which avoids
            // single-pixel spikes on the axes. For radius 3 the limit is 12, so (3,1) is in and
            // (3,2) is out.
            if (x * x + y * y <= radius * radius + radius) {
                set(cx + x, cy + y, c);
            }
        }
    }
}

void Canvas::paste(const Canvas& picture, int x, int y)
{
    for (int yy = 0; yy < picture.height(); ++yy) {
        for (int xx = 0; xx < picture.width(); ++xx) {
            blend(x + xx, y + yy, picture.get(xx, yy));
        }
    }
}

void Canvas::pasteSilhouette(const Canvas& picture, int x, int y, Colour c)
{
    for (int yy = 0; yy < picture.height(); ++yy) {
        for (int xx = 0; xx < picture.width(); ++xx) {
            if (picture.get(xx, yy).a != 0) {
                blend(x + xx, y + yy, c);
            }
        }
    }
}

Canvas Canvas::scaled(int factor) const
{
    Canvas out(width_ * factor, height_ * factor);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            out.pixels_[static_cast<std::size_t>(y * out.width_ + x)] = get(x / factor, y / factor);
        }
    }
    return out;
}

Canvas Canvas::padded(int left, int top, int right, int bottom) const
{
    Canvas out(width_ + left + right, height_ + top + bottom);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            out.set(x + left, y + top, get(x, y));
        }
    }
    return out;
}

Canvas Canvas::mirrored() const
{
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            out.set(width_ - 1 - x, y, get(x, y));
        }
    }
    return out;
}

void makeFolders(const std::string& path)
{
    std::filesystem::create_directories(path);
}

}  // namespace assetgen
