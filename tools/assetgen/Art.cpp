/*
 * Builds sprites from character maps and draws or retouches shapes on a Canvas, with palette keys
 * turned into colours through pal. The map functions return new canvases, while fillPolygon,
 * shadedDisc and mirrorLeft change the canvas they are given. bevelled goes the other way first:
 * it looks up each colour's key, moves it a step along a ramp and turns it back into a colour, so
 * it depends on the palette table matching the colours in its input.
 */
#include "Art.h"

#include <cstring>
#include <vector>

#include "Font.h"
#include "Palette.h"

namespace assetgen {

Canvas fromMap(std::initializer_list<const char*> rows)
{
    const int height = static_cast<int>(rows.size());
    // The first row sets the width: longer rows are cut there, and shorter ones leave their
    // remaining pixels unset. The height check keeps an empty list from being dereferenced.
    const int width = height == 0 ? 0 : static_cast<int>(std::strlen(*rows.begin()));
    Canvas c(width, height);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width && row[x] != '\0'; ++x) {
            c.set(x, y, pal(row[x]));
        }
        ++y;
    }
    return c;
}

Canvas fromHalfMap(std::initializer_list<const char*> rows, bool odd)
{
    const Canvas half = fromMap(rows);
    const int w = half.width();
    // With w = 3 this gives 6 columns, or 5 when odd; then x = 2 and its mirror 5 - 1 - 2 are the
    // same column.
    const int full = odd ? 2 * w - 1 : 2 * w;
    Canvas c(full, half.height());
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < w; ++x) {
            c.set(x, y, half.get(x, y));
            c.set(full - 1 - x, y, half.get(x, y));
        }
    }
    return c;
}

void fillPolygon(Canvas& c, std::initializer_list<Point> points, Colour colour)
{
    const std::vector<Point> p(points);
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            bool inside = false;
            // j trails i by one point and starts at the last, so the closing edge is tested too.
            for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                // The ends must lie on different sides of py, which also keeps the divisor from
                // being zero. An edge from (0,0) to (4,4) at py = 1.5 is crossed at x = 1.5, so px
                // = 0.5 toggles and px = 2.5 does not.
                if ((p[i].y > py) != (p[j].y > py) &&
                    px < (p[j].x - p[i].x) * (py - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
                    inside = !inside;
                }
            }
            if (inside) {
                c.set(x, y, colour);
            }
        }
    }
}

void shadedDisc(Canvas& c, double cx, double cy, double r, const char* ramp)
{
    // ramp: rim, shadow, body, light, highlight.
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y) {
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double d2 = dx * dx + dy * dy;
            if (d2 > r * r) {
                continue;
            }
            // Light comes from the upper left.
            const double lx = dx + r * 0.35;
            const double ly = dy + r * 0.35;
            // Squared distance from a light point up and left of the centre, in units of r
            // squared. For r = 10 that point is 3.5 off on both axes, and the highlight reaches
            // about 2.4 pixels from it.
            const double l2 = (lx * lx + ly * ly) / (r * r);
            char key = ramp[2];
            // The order matters: the rim wins over the highlight and light, and the shadow takes
            // only what they leave.
            if (d2 > (r - 1.0) * (r - 1.0)) {
                key = ramp[0];
            } else if (l2 < 0.06) {
                key = ramp[4];
            } else if (l2 < 0.35) {
                key = ramp[3];
            } else if (dx + dy > r * 0.55) {
                key = ramp[1];
            }
            c.set(x, y, pal(key));
        }
    }
}

namespace {

// One palette step lighter or darker along the ramp a colour belongs to.
char lighter(char k)
{
    switch (k) {
        case 's':
            return 'g';
        case 'g':
            return 'G';
        case 'G':
            return 'l';
        case 'l':
            return 'L';
        case 'm':
            return 'r';
        case 'r':
            return 'R';
        case 'R':
            return 'o';
        case 'v':
            return 'V';
        case 'V':
            return 'P';
        case 'p':
            return 'P';
        case 'n':
            return 'd';
        default:
            return k;
    }
}

// Not an exact inverse of lighter: 'V' lightens to 'P', but 'P' darkens to 'p'. Keys without a
// case stay as they are.
char darker(char k)
{
    switch (k) {
        case 'L':
            return 'l';
        case 'l':
            return 'G';
        case 'G':
            return 'g';
        case 'g':
            return 's';
        case 's':
            return 'k';
        case 'R':
            return 'r';
        case 'r':
            return 'm';
        case 'V':
            return 'v';
        case 'P':
            return 'p';
        case 'p':
            return 'v';
        case 'v':
            return 'n';
        case 'd':
            return 'n';
        default:
            return k;
    }
}

char keyOf(Colour c)
{
    for (const PaletteEntry& e : kPalette) {
        if (e.colour == c) {
            return e.key;
        }
    }
    // No palette entry matches; neither ramp has a step for this key.
    return '.';
}

}  // namespace

// Bevels every region of one colour: lit where the pixel above or to the left
// belongs to something else, shadowed below and to the right.
Canvas bevelled(const Canvas& flat)
{
    // Neighbours are read from flat and results go to out, or pixels already bevelled would look
    // like region borders.
    Canvas out = flat;
    for (int y = 0; y < flat.height(); ++y) {
        for (int x = 0; x < flat.width(); ++x) {
            const Colour here = flat.get(x, y);
            if (here.a == 0) {
                continue;
            }
            const char k = keyOf(here);
            // The lit test comes first, so a line one pixel wide is lit all along. At the canvas
            // border these reads go one pixel outside.
            if (flat.get(x, y - 1) != here || flat.get(x - 1, y) != here) {
                out.set(x, y, pal(lighter(k)));
            } else if (flat.get(x, y + 1) != here || flat.get(x + 1, y) != here) {
                out.set(x, y, pal(darker(k)));
            }
        }
    }
    return out;
}

// Copies the left half onto the right, mirrored.
void mirrorLeft(Canvas& c)
{
    for (int y = 0; y < c.height(); ++y) {
        // With an odd width the middle column is left alone: for 5, columns 0 and 1 go to 4 and 3.
        for (int x = 0; x < c.width() / 2; ++x) {
            c.set(c.width() - 1 - x, y, c.get(x, y));
        }
    }
}

Canvas textLine(const std::string& text, Ink ink)
{
    return fontLine(text, pal(ink.top), pal(ink.bottom), pal(ink.shadow));
}

}  // namespace assetgen
