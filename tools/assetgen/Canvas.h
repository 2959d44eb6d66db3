#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Colour&) const = default;
};

constexpr Colour kClear{0, 0, 0, 0};

constexpr Colour withAlpha(Colour c, int alpha)
{
    return Colour{c.r, c.g, c.b, static_cast<std::uint8_t>(alpha)};
}

// An RGBA picture. Pictures are drawn in art pixels and scaled up at the end,
// so the drawing operations here know nothing about the final scale.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Colour fill = kClear);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Colour get(int x, int y) const;
    void set(int x, int y, Colour c);
    // Paints c over the pixel with its alpha ("over" compositing).
    void blend(int x, int y, Colour c);
    void fill(int x, int y, int w, int h, Colour c);
    void frame(int x, int y, int w, int h, Colour c);
    void clearRect(int x, int y, int w, int h) { fill(x, y, w, h, kClear); }
    void line(int x0, int y0, int x1, int y1, Colour c);
    void disc(int cx, int cy, int radius, Colour c);
    // Pastes a picture with "over" compositing; transparent pixels leave the target alone.
    void paste(const Canvas& picture, int x, int y);
    // Like paste, but every visible pixel gets colour c (for outlines and shadows).
    void pasteSilhouette(const Canvas& picture, int x, int y, Colour c);

    // Every pixel becomes a factor x factor block.
    Canvas scaled(int factor) const;
    // Transparent border added on every side; the content keeps its place inside.
    Canvas padded(int left, int top, int right, int bottom) const;
    // A copy mirrored, or rotated by a quarter turn clockwise.
    Canvas mirrored() const;

    const std::vector<Colour>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> pixels_;
};

// Writes an 8-bit RGBA PNG file, creating the folders above it.
void writePng(const std::string& path, const Canvas& canvas);

// Creates a folder and every missing folder above it.
void makeFolders(const std::string& path);

}  // namespace assetgen
