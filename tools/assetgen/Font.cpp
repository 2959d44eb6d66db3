/*
 * Turns characters into ink masks from tables of text rows, then colours those masks into font
 * cells, lines of text and large titles. In a mask only the alpha matters: callers test it for
 * zero or pass the mask to stamp, which supplies the colour. Titles are built in layers, with the
 * inked letters first, then an outline grown around them, then an extrusion painted underneath.
 * The outlining and cropping helpers work on any canvas and treat every pixel with non-zero alpha
 * as visible.
 */
#include "Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Palette.h"

namespace assetgen {

namespace {

// One letter of the large font, with '#' for ink. The rows are 7 characters wide, and maskFromRows
// takes the width from the first row alone, so all rows of a glyph must be equally long.
struct BigGlyph {
    char c;
    const char* rows[kGlyphHeight];
};

// clang-format off
constexpr BigGlyph kBigGlyphs[] = {
    {'0', {".#####.", "#######", "##...##", "##..###", "##..###", "##.#.##",
           "##.#.##", "###..##", "###..##", "##...##", "#######", ".#####."}},
    {'1', {"...##..", "..###..", ".####..", "##.##..", "...##..", "...##..",
           "...##..", "...##..", "...##..", "...##..", "#######", "#######"}},
    {'2', {".#####.", "#######", "##...##", ".....##", "....###", "..####.",
           ".###...", "###....", "##.....", "##.....", "#######", "#######"}},
    {'3', {".#####.", "#######", "##...##", ".....##", ".....##", "..####.",
           "..#####", ".....##", ".....##", "##...##", "#######", ".#####."}},
    {'4', {"...###.", "..####.", ".##.##.", "##..##.", "##..##.", "##..##.",
           "#######", "#######", "....##.", "....##.", "....##.", "....##."}},
    {'5', {"#######", "#######", "##.....", "##.....", "######.", "#######",
           ".....##", ".....##", ".....##", "##...##", "#######", ".#####."}},
    {'6', {".#####.", "#######", "##...##", "##.....", "##.....", "######.",
           "#######", "##...##", "##...##", "##...##", "#######", ".#####."}},
    {'7', {"#######", "#######", "##...##", ".....##", "....##.", "....##.",
           "...##..", "...##..", "..##...", "..##...", "..##...", "..##..."}},
    {'8', {".#####.", "#######", "##...##", "##...##", "##...##", ".#####.",
           "#######", "##...##", "##...##", "##...##", "#######", ".#####."}},
    {'9', {".#####.", "#######", "##...##", "##...##", "##...##", "#######",
           ".######", ".....##", ".....##", "##...##", "#######", ".#####."}},
    {':', {".......", ".......", ".......", "..###..", "..###..", ".......",
           ".......", ".......", "..###..", "..###..", ".......", "......."}},
    {'/', {".....##", ".....##", "....##.", "....##.", "...##..", "...##..",
           "..##...", "..##...", ".##....", ".##....", "##.....", "##....."}},
    {'+', {".......", ".......", ".......", "..###..", "..###..", "#######",
           "#######", "..###..", "..###..", ".......", ".......", "......."}},
    {'!', {"..###..", "..###..", "..###..", "..###..", "..###..", "..###..",
           "..###..", "..###..", ".......", ".......", "..###..", "..###.."}},
    {'A', {"..###..", ".#####.", "##...##", "##...##", "##...##", "##...##",
           "#######", "#######", "##...##", "##...##", "##...##", "##...##"}},
    {'B', {"######.", "#######", "##...##", "##...##", "##...##", "######.",
           "######.", "##...##", "##...##", "##...##", "#######", "######."}},
    {'C', {".#####.", "#######", "##...##", "##.....", "##.....", "##.....",
           "##.....", "##.....", "##.....", "##...##", "#######", ".#####."}},
    {'D', {"#####..", "######.", "##..###", "##...##", "##...##", "##...##",
           "##...##", "##...##", "##...##", "##..###", "######.", "#####.."}},
    {'E', {"#######", "#######", "##.....", "##.....", "##.....", "######.",
           "######.", "##.....", "##.....", "##.....", "#######", "#######"}},
    {'F', {"#######", "#######", "##.....", "##.....", "##.....", "######.",
           "######.", "##.....", "##.....", "##.....", "##.....", "##....."}},
    {'G', {".#####.", "#######", "##...##", "##.....", "##.....", "##.####",
           "##.####", "##...##", "##...##", "##...##", "#######", ".#####."}},
    {'H', {"##...##", "##...##", "##...##", "##...##", "##...##", "#######",
           "#######", "##...##", "##...##", "##...##", "##...##", "##...##"}},
    {'I', {".#####.", ".#####.", "..###..", "..###..", "..###..", "..###..",
           "..###..", "..###..", "..###..", "..###..", ".#####.", ".#####."}},
    {'J', {"...####", "...####", ".....##", ".....##", ".....##", ".....##",
           ".....##", ".....##", ".....##", "##...##", "#######", ".#####."}},
    {'K', {"##...##", "##...##", "##..##.", "##.##..", "####...", "###....",
           "####...", "##.##..", "##..##.", "##...##", "##...##", "##...##"}},
    {'L', {"##.....", "##.....", "##.....", "##.....", "##.....", "##.....",
           "##.....", "##.....", "##.....", "##.....", "#######", "#######"}},
    {'M', {"##...##", "###.###", "#######", "##.#.##", "##.#.##", "##...##",
           "##...##", "##...##", "##...##", "##...##", "##...##", "##...##"}},
    {'N', {"##...##", "###..##", "###..##", "####.##", "##.#.##", "##.#.##",
           "##.####", "##..###", "##..###", "##...##", "##...##", "##...##"}},
    {'O', {".#####.", "#######", "##...##", "##...##", "##...##", "##...##",
           "##...##", "##...##", "##...##", "##...##", "#######", ".#####."}},
    {'P', {"######.", "#######", "##...##", "##...##", "##...##", "#######",
           "######.", "##.....", "##.....", "##.....", "##.....", "##....."}},
    {'Q', {".#####.", "#######", "##...##", "##...##", "##...##", "##...##",
           "##...##", "##.#.##", "##..###", "##..##.", "######.", ".###.##"}},
    {'R', {"######.", "#######", "##...##", "##...##", "##...##", "#######",
           "######.", "##.##..", "##..##.", "##..##.", "##...##", "##...##"}},
    {'S', {".#####.", "#######", "##...##", "##.....", "######.", ".######",
           ".....##", ".....##", ".....##", "##...##", "#######", ".#####."}},
    {'T', {"#######", "#######", "..###..", "..###..", "..###..", "..###..",
           "..###..", "..###..", "..###..", "..###..", "..###..", "..###.."}},
    {'U', {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
           "##...##", "##...##", "##...##", "##...##", "#######", ".#####."}},
    {'V', {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
           "##...##", "##...##", ".##.##.", ".#####.", "..###..", "..###.."}},
    {'W', {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
           "##.#.##", "##.#.##", "#######", "#######", "###.###", "##...##"}},
    {'X', {"##...##", "##...##", ".##.##.", ".#####.", "..###..", "..###..",
           "..###..", ".#####.", ".##.##.", "##...##", "##...##", "##...##"}},
    {'Y', {"##...##", "##...##", "##...##", ".##.##.", ".#####.", "..###..",
           "..###..", "..###..", "..###..", "..###..", "..###..", "..###.."}},
    {'Z', {"#######", "#######", ".....##", "....###", "...###.", "..###..",
           ".###...", "###....", "##.....", "##.....", "#######", "#######"}},
};

// One letter of the small font, always six rows high. Unlike the large font its width varies by
// letter, from 3 to 5 pixels, and smallTextMask spaces the text by that width.
struct SmallGlyph {
    char c;
    const char* rows[6];
};

// Searched from the start by smallGlyphMask, so the order is free, but a second entry for the same
// character would never be reached. A new letter may have its own width as long as its six rows
// agree.
constexpr SmallGlyph kSmallGlyphs[] = {
    {'0', {".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {'1', {".#..", "##..", ".#..", ".#..", ".#..", "###."}},
    {'2', {".##.", "#..#", "..#.", ".#..", "#...", "####"}},
    {'3', {"###.", "...#", ".##.", "...#", "...#", "###."}},
    {'4', {"#..#", "#..#", "####", "...#", "...#", "...#"}},
    {'5', {"####", "#...", "###.", "...#", "...#", "###."}},
    {'6', {".##.", "#...", "###.", "#..#", "#..#", ".##."}},
    {'7', {"####", "...#", "..#.", ".#..", ".#..", ".#.."}},
    {'8', {".##.", "#..#", ".##.", "#..#", "#..#", ".##."}},
    {'9', {".##.", "#..#", "#..#", ".###", "...#", ".##."}},
    {'+', {"...", ".#.", "###", ".#.", "...", "..."}},
    {'A', {".##.", "#..#", "#..#", "####", "#..#", "#..#"}},
    {'B', {"###.", "#..#", "###.", "#..#", "#..#", "###."}},
    {'C', {".###", "#...", "#...", "#...", "#...", ".###"}},
    {'D', {"###.", "#..#", "#..#", "#..#", "#..#", "###."}},
    {'E', {"####", "#...", "###.", "#...", "#...", "####"}},
    {'F', {"####", "#...", "###.", "#...", "#...", "#..."}},
    {'G', {".###", "#...", "#.##", "#..#", "#..#", ".###"}},
    {'H', {"#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'K', {"#..#", "#.#.", "##..", "#.#.", "#..#", "#..#"}},
    {'L', {"#...", "#...", "#...", "#...", "#...", "####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#", "#..#"}},
    {'O', {".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {'P', {"###.", "#..#", "#..#", "###.", "#...", "#..."}},
    {'R', {"###.", "#..#", "#..#", "###.", "#.#.", "#..#"}},
    {'S', {".###", "#...", ".##.", "...#", "...#", "###."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {'V', {"#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#..#", "#..#", ".##.", ".##.", "#..#", "#..#"}},
    {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};
// clang-format on

Canvas maskFromRows(const char* const* rows, int count)
{
    // The first row sets the width for the whole glyph. A shorter row further down would be read
    // past its end, and a longer one would be cut off.
    const int width = static_cast<int>(std::strlen(rows[0]));
    Canvas mask(width, count);
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < width; ++x) {
            if (rows[y][x] == '#') {
                mask.set(x, y, pal('w'));
            }
        }
    }
    return mask;
}

// Blends channel by channel from a (step 0) to b (step equal to steps), and the result is always
// opaque whatever the alpha of the inputs. The division truncates: halfway from 100 to 201 gives
// 100 + 101 / 2 = 150. With steps at zero or below, a's channels come back unchanged, which also
// avoids dividing by zero.
Colour mixColour(Colour a, Colour b, int step, int steps)
{
    auto mix = [&](int p, int q) {
        return static_cast<std::uint8_t>(steps <= 0 ? p : p + (q - p) * step / steps);
    };
    return Colour{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

}  // namespace

// A linear search through the table, matching the character exactly. Lower-case letters have no
// entries, so they come out blank.
Canvas glyphMask(char c)
{
    for (const BigGlyph& g : kBigGlyphs) {
        if (g.c == c) {
            return maskFromRows(g.rows, kGlyphHeight);
        }
    }
    // A space, or a character without a glyph, gives a blank mask of full size, so callers can lay
    // it out like any letter.
    return Canvas(kGlyphWidth, kGlyphHeight);
}

// Builds one 8 x 16 cell of the fixed-width font. The 7-pixel-wide letter sits at column 0 and row
// 2 and its shadow one pixel right and down, so the shadow's last column is 7 and both fit in the
// cell. Cells can therefore be put side by side without overlapping.
Canvas fontCell(char c, Colour top, Colour bottom, Colour shadow)
{
    Canvas cell(8, 16);
    const Canvas mask = glyphMask(c);
    // The shadow goes down first because the letter is then set over it; in the other order it
    // would cover parts of the strokes.
    stamp(cell, mask, 1, 3, shadow);
    for (int y = 0; y < kGlyphHeight; ++y) {
        // Two steps of shade: the upper half in the top colour, the lower in the
        // bottom colour, a palette-true pixel-art gradient.
        const Colour ink = y < 6 ? top : (y < 9 ? mixColour(top, bottom, 1, 2) : bottom);
        // Rows 0 to 5 use the top colour, rows 6 to 8 the halfway mix, and the rest the bottom
        // colour. The mix need not be a palette colour itself, so each row's ink is snapped to the
        // palette before it is drawn.
        const Colour quantised = nearestPaletteColour(ink.r, ink.g, ink.b);
        for (int x = 0; x < kGlyphWidth; ++x) {
            if (mask.get(x, y).a != 0) {
                cell.set(x, y + 2, quantised);
            }
        }
    }
    return cell;
}

// Every character takes exactly 8 pixels, so the character at index i starts at 8 * i. An empty
// text gives a canvas of width 0.
Canvas fontLine(const std::string& text, Colour top, Colour bottom, Colour shadow)
{
    Canvas line(8 * static_cast<int>(text.size()), 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        line.paste(fontCell(text[i], top, bottom, shadow), 8 * static_cast<int>(i), 0);
    }
    return line;
}

Canvas smallGlyphMask(char c)
{
    for (const SmallGlyph& g : kSmallGlyphs) {
        if (g.c == c) {
            return maskFromRows(g.rows, 6);
        }
    }
    // Characters missing from the table get the same 3-pixel gap as a space, rather than an error.
    return Canvas(3, 6);  // a space
}

// Sets proportional text in two passes: the first adds up the widths to size the canvas, the
// second places the glyphs. Both must advance by the glyph width plus one, or the text would be
// cut off or leave a margin.
Canvas smallTextMask(const std::string& text)
{
    int width = 0;
    for (char c : text) {
        width += smallGlyphMask(c).width() + 1;
    }
    // Takes off the gap after the last letter. For "A1" the sum is 5 + 5, so the canvas is 9 wide.
    // An empty text would give -1, which the lower limit turns into a single blank column.
    Canvas line(std::max(width - 1, 1), 6);
    int x = 0;
    for (char c : text) {
        const Canvas g = smallGlyphMask(c);
        line.paste(g, x, 0);
        x += g.width() + 1;
    }
    return line;
}

// Colours a mask while drawing it: the mask's own ink colour is ignored, and c is blended in, so a
// translucent c lets the target show through.
void stamp(Canvas& target, const Canvas& mask, int x, int y, Colour c)
{
    target.pasteSilhouette(mask, x, y, c);
}

// Grows the visible shape by one pixel per pass, diagonals included, so a single pixel with width
// 2 becomes a 5 x 5 block. The canvas does not grow with it: whatever would fall outside is lost,
// so the caller must leave a transparent margin, as titleText does. Only fully transparent pixels
// are coloured, so the picture itself is untouched.
Canvas outlined(const Canvas& picture, Colour c, int width)
{
    Canvas out = picture;
    for (int pass = 0; pass < width; ++pass) {
        // Neighbours are read from a copy taken before the pass. Reading from out would count
        // pixels coloured a moment earlier, and the outline would run on to the right and
        // downwards within a single pass.
        const Canvas before = out;
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                if (before.get(x, y).a != 0) {
                    continue;
                }
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy) {
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        near = before.get(x + dx, y + dy).a != 0;
                    }
                }
                if (near) {
                    out.set(x, y, c);
                }
            }
        }
    }
    return out;
}

Bounds visibleBounds(const Canvas& picture)
{
    // Starts inside out, with the minimum at the far edge and the maximum at -1, so the first
    // visible pixel sets all four values. The upper bounds are inclusive. A picture with nothing
    // visible keeps these starting values.
    Bounds b{picture.width(), picture.height(), -1, -1};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.get(x, y).a != 0) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
    }
    return b;
}

Canvas cropped(const Canvas& picture)
{
    const Bounds b = visibleBounds(picture);
    // A fully transparent picture leaves the bounds inside out; the limit of 0 turns that into an
    // empty canvas instead of a negative size.
    Canvas out(std::max(b.width(), 0), std::max(b.height(), 0));
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            out.set(x, y, picture.get(b.x0 + x, b.y0 + y));
        }
    }
    return out;
}

namespace {

// The K of a large title drawn at its full size rather than blown up from the
// font: a K's arms are diagonals, which in big blocks would fall apart into
// loose steps. Stem and arms are as thick as the font's strokes (two font
// pixels); the arms leave the stem at its middle and run straight to the top
// and bottom right corners.
Canvas largeK(int width, int height, int fontPixel)
{
    Canvas k(width, height);
    const Colour ink{255, 255, 255, 255};
    const int stroke = 2 * fontPixel;
    k.fill(0, 0, stroke, height, ink);
    const double middle = height / 2.0;
    for (int y = 0; y < height; ++y) {
        // How far along its arm this row is, from the stem (0) to the corner (1).
        const double along = std::abs(y + 0.5 - middle) / middle;
        // The arm starts half a stroke inside the stem, so the two join without a notch, and at 1
        // it ends at width - stroke, flush with the right edge. For width 28, height 48 and
        // fontPixel 4, the top row has along 0.979 and left 19.67, so it covers columns 20 to 27.
        const double left = stroke * 0.5 + along * (width - stroke * 1.5);
        const int x0 = static_cast<int>(left + 0.5);
        // The width is capped so that a row never runs past the letter's right side.
        k.fill(x0, y, std::min(stroke, width - x0), 1, ink);
    }
    return k;
}

// The R likewise: the font's stem and bowl scaled up, and the leg as one
// straight stroke from under the bowl's join to the bottom right corner.
Canvas largeR(int width, int height, int fontPixelX, int fontPixelY)
{
    // Takes separate horizontal and vertical scales, because the bowl is copied from the font grid
    // and has to match letters whose font pixels are not square.
    Canvas r(width, height);
    const Colour ink{255, 255, 255, 255};
    const Canvas glyph = glyphMask('R');
    // The stem and the bowl: the font's first seven rows.
    constexpr int kBowlRows = 7;
    // Dividing by the scale maps each full-size pixel back to its font pixel. The glyph's later
    // rows, which hold the stepped leg, are left out and replaced by the stroke below.
    for (int y = 0; y < kBowlRows * fontPixelY && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (glyph.get(x / fontPixelX, y / fontPixelY).a != 0) {
                r.set(x, y, ink);
            }
        }
    }
    const int stroke = 2 * fontPixelX;
    // The copied rows end with the bowl, so the stem is drawn again over the full height to reach
    // the baseline.
    r.fill(0, 0, stroke, height, ink);
    const int top = kBowlRows * fontPixelY;
    for (int y = top; y < height; ++y) {
        const double along = (y + 0.5 - top) / (height - top);
        // The leg slides from font column 3 to width - stroke. For width 28, height 48 and both
        // scales 4, it begins at row 28 in column 12 and ends at row 47 in column 20, its 8 pixels
        // reaching the right edge.
        const double left = 3.0 * fontPixelX + along * (width - stroke - 3.0 * fontPixelX);
        const int x0 = static_cast<int>(left + 0.5);
        r.fill(x0, y, std::min(stroke, width - x0), 1, ink);
    }
    return r;
}

}  // namespace

// Works at full size from the start, so highlights, outline and extrusion are measured in final
// pixels and stay thin however large sx and sy are. The canvas is the letters plus the outline on
// all sides, with shadowDepth extra rows at the bottom.
Canvas titleText(const std::string& text, const TitleStyle& s)
{
    const int cellWidth = kGlyphWidth * s.sx;
    const int n = static_cast<int>(text.size());
    // Gaps lie only between letters, hence one fewer than there are letters.
    const int inkWidth = n * cellWidth + (n - 1) * s.gap;
    const int inkHeight = kGlyphHeight * s.sy;
    const int border = s.outlineWidth;
    // The margin equals the outline width, because outlined cannot draw beyond the canvas it is
    // given.
    Canvas ink(inkWidth + 2 * border, inkHeight + 2 * border);
    for (int i = 0; i < n; ++i) {
        const char letter = text[static_cast<std::size_t>(i)];
        const Canvas glyph = glyphMask(letter);
        // The K and the R have diagonals that the font's grid, scaled up,
        // would break into loose steps; they are drawn at the full size.
        const bool drawn = letter == 'K' || letter == 'R';
        const Canvas large = letter == 'K'   ? largeK(cellWidth, inkHeight, s.sx)
                             : letter == 'R' ? largeR(cellWidth, inkHeight, s.sx, s.sy)
                                             : Canvas();
        // Answers for a full-size pixel of the letter's cell, whether the letter was drawn at full
        // size or has to be looked up in the font grid. The colouring below can then treat both
        // kinds alike.
        auto inked = [&](int x, int y) {
            return drawn ? large.get(x, y).a != 0 : glyph.get(x / s.sx, y / s.sy).a != 0;
        };
        const int ox = border + i * (cellWidth + s.gap);
        for (int y = 0; y < inkHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                if (!inked(x, y)) {
                    continue;
                }
                // Bands run over the whole height of the letters.
                const int band = y * static_cast<int>(s.bands.size()) / inkHeight;
                Colour c = pal(s.bands[static_cast<std::size_t>(band)]);
                // A lit top edge on each stroke.
                const bool topEdge = y > 0 && !inked(x, y - 1);
                // A highlight of 0 switches the lit edge off, leaving the plain bands.
                if (s.highlight != 0 && (y == 0 || topEdge)) {
                    c = pal(s.highlight);
                }
                ink.set(ox + x, border + y, c);
            }
        }
    }
    Canvas framed = outlined(ink, pal(s.outline), s.outlineWidth);
    Canvas out(framed.width(), framed.height() + s.shadowDepth);
    // An extrusion below the letters, closed by the outline colour at its foot.
    for (int d = s.shadowDepth; d >= 1; --d) {
        const bool foot = d == s.shadowDepth && s.shadowDepth > 2;
        out.pasteSilhouette(framed, 0, d, pal(foot ? s.outline : s.shadow));
    }
    // The letters go on last, over the extrusion, which then shows only below their outlined edges
    // and through openings in them.
    out.paste(framed, 0, 0);
    return out;
}

}  // namespace assetgen
