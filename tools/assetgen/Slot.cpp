// The reel strip of the slot machine and its symbols.
#include "Art.h"
#include "Font.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kCellWidth = 32;
constexpr int kCellHeight = 48;
constexpr int kIcon = 26;  // icons are drawn on a square of this size

// Stems and leaf go down first so that the fruit covers the stems' lower ends; drawn after the
// discs, the lines would run across the cherries. Each stem is a pair of lines one pixel apart, a
// dark and a lighter one.
Canvas cherries()
{
    Canvas c(kIcon, kIcon);
    c.line(8, 14, 13, 4, pal('e'));
    c.line(9, 14, 14, 4, pal('E'));
    c.line(18, 16, 14, 4, pal('e'));
    c.line(19, 16, 15, 4, pal('E'));
    fillPolygon(c, {{14, 4}, {21, 1}, {24, 4}, {17, 6}}, pal('E'));
    c.line(15, 5, 22, 2, pal('h'));
    shadedDisc(c, 8.5, 18.0, 6.0, "mrRPw");
    shadedDisc(c, 18.5, 20.0, 5.5, "mrRPw");
    return c;
}

Canvas bell()
{
    Canvas c(kIcon, kIcon);
    // The whole silhouette comes first, then the light and dark facets repaint parts of it, so a
    // facet must stay inside this outline or it changes the bell's shape.
    fillPolygon(c,
                {{13, 2},
                 {17, 4},
                 {19, 9},
                 {20, 16},
                 {23, 19},
                 {23, 21},
                 {3, 21},
                 {3, 19},
                 {6, 16},
                 {7, 9},
                 {9, 4}},
                pal('a'));
    fillPolygon(c, {{11, 5}, {13, 4}, {12, 10}, {10, 17}, {8, 17}, {9, 9}}, pal('A'));
    c.line(11, 6, 10, 12, pal('Y'));
    fillPolygon(c, {{17, 7}, {19, 10}, {20, 17}, {22, 20}, {18, 20}, {17, 12}}, pal('u'));
    c.fill(3, 21, 21, 1, pal('u'));
    // The clapper follows the rim line because its top reaches over row 21.
    shadedDisc(c, 13.0, 23.0, 2.5, "uaAYw");
    c.fill(12, 1, 3, 2, pal('u'));
    return c;
}

Canvas lemon()
{
    Canvas c(kIcon, kIcon);
    for (int y = 0; y < kIcon; ++y) {
        for (int x = 0; x < kIcon; ++x) {
            // Pixel centres are scaled so that the lemon's edge is d = 1: 11 pixels from the
            // middle across, 8 down.
            const double dx = (x + 0.5 - 13.0) / 11.0;
            const double dy = (y + 0.5 - 13.5) / 8.0;
            const double d = dx * dx + dy * dy;
            if (d > 1.0) {
                continue;
            }
            // The first test that holds wins, so the order matters. The rim beats all shading, and
            // the white spot lies wholly inside the larger pale one, so it has to be tested before
            // it. Pixel (9, 10) gives dx -0.32, dy -0.38 and d 0.24, and ends up 'w'; pixel (20,
            // 16) has dx + dy of 1.06 and becomes 'o'.
            char key = 'y';
            if (d > 0.8) {
                key = 'a';
            } else if (dx + dy > 0.6) {
                key = 'o';
            } else if ((dx + 0.35) * (dx + 0.35) + (dy + 0.4) * (dy + 0.4) < 0.08) {
                key = 'w';
            } else if ((dx + 0.3) * (dx + 0.3) + (dy + 0.3) * (dy + 0.3) < 0.3) {
                key = 'Y';
            }
            c.set(x, y, pal(key));
        }
    }
    // The lemon's two tips: columns 1 and 24 lie just outside the ellipse, so these blocks make it
    // pointed.
    c.fill(1, 12, 2, 3, pal('a'));
    c.fill(23, 12, 2, 3, pal('a'));
    fillPolygon(c, {{14, 6}, {20, 1}, {23, 3}, {18, 7}}, pal('E'));
    return c;
}

Canvas grapes()
{
    Canvas c(kIcon, kIcon);
    // Listed from top to bottom, as neighbours closer than 7.2 pixels overlap and the later, lower
    // berry laps over the one above.
    const double spots[][2] = {{7, 9},  {13, 9},  {19, 9},  {10, 14}, {16, 14},
                               {7, 18}, {13, 19}, {19, 18}, {13, 23}};
    for (const auto& s : spots) {
        shadedDisc(c, s[0], s[1], 3.6, "vvVPw");
    }
    c.line(13, 5, 15, 1, pal('u'));
    fillPolygon(c, {{14, 4}, {22, 1}, {24, 5}, {17, 6}}, pal('E'));
    return c;
}

Canvas star()
{
    Canvas c(kIcon, kIcon);
    fillPolygon(c,
                {{13, 0.5},
                 {16.5, 9},
                 {25.5, 9.5},
                 {18.5, 15},
                 {21, 24.5},
                 {13, 19},
                 {5, 24.5},
                 {7.5, 15},
                 {0.5, 9.5},
                 {9.5, 9}},
                pal('a'));
    // The three facets share the corner (13, 16), which keeps their seams meeting in one point;
    // move it in all of them together.
    fillPolygon(c, {{13, 3}, {15.5, 10}, {22, 10.5}, {13, 16}}, pal('A'));
    fillPolygon(c, {{13, 3}, {10.5, 10}, {4, 10.5}, {13, 16}}, pal('Y'));
    fillPolygon(c, {{13, 16}, {18, 22}, {16.5, 15}}, pal('u'));
    c.set(11, 8, pal('w'));
    c.set(12, 7, pal('w'));
    return c;
}

Canvas clover()
{
    Canvas c(kIcon, kIcon);
    c.line(13, 14, 17, 25, pal('e'));
    c.line(14, 14, 18, 25, pal('e'));
    shadedDisc(c, 9.0, 9.0, 5.0, "eEEhw");
    shadedDisc(c, 17.0, 9.0, 5.0, "eEEhw");
    shadedDisc(c, 9.0, 16.0, 5.0, "eEEhw");
    shadedDisc(c, 17.0, 16.0, 5.0, "eEEhw");
    // Painted after the leaves, to join them with a dark heart where their four discs meet.
    c.fill(12, 11, 2, 3, pal('e'));
    return c;
}

// The jackpot: a big red seven in a gold rim with sparkles.
Canvas jackpotSeven()
{
    Canvas c(kIcon, kIcon);
    const Canvas seven = glyphMask('7');
    Canvas big(kGlyphWidth * 2, kGlyphHeight * 2);
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) {
            // Halving the coordinates turns each glyph pixel into a 2 by 2 block: columns 6 and 7
            // both read glyph column 3.
            if (seven.get(x / 2, y / 2).a != 0) {
                big.set(x, y, pal(y < 4 ? 'R' : (y < 14 ? 'R' : 'r')));
            }
        }
    }
    // A highlight along the top row, only where the seven is already opaque; colouring empty
    // pixels would make the rims below follow the whole row.
    for (int x = 0; x < big.width(); ++x) {
        if (big.get(x, 0).a != 0) {
            big.set(x, 0, pal('P'));
        }
    }
    // The inner call adds the gold and the outer one the darker edge around it, so swapping the
    // colours would turn the rim inside out.
    const Canvas rimmed = outlined(outlined(big, pal('A')), pal('u'));
    c.paste(rimmed, (kIcon - rimmed.width()) / 2, (kIcon - rimmed.height()) / 2);
    // Centres of plus-shaped sparkles, set after the paste so they stay on top. Each needs a pixel
    // of room on all four sides for its arms.
    const int sparkles[][2] = {{2, 3}, {23, 20}, {22, 2}};
    for (const auto& s : sparkles) {
        c.set(s[0], s[1], pal('w'));
        c.set(s[0] - 1, s[1], pal('Y'));
        c.set(s[0] + 1, s[1], pal('Y'));
        c.set(s[0], s[1] - 1, pal('Y'));
        c.set(s[0], s[1] + 1, pal('Y'));
    }
    return c;
}

Canvas horseshoe()
{
    Canvas c(kIcon, kIcon);
    for (int y = 0; y < kIcon; ++y) {
        for (int x = 0; x < kIcon; ++x) {
            const double dx = x + 0.5 - 13.0;
            const double dy = y + 0.5 - 11.0;
            const double d2 = dx * dx + dy * dy;
            // The upper half of a ring makes the arch and two bars make the legs. They join
            // without a step: on row 11 the ring covers columns 3 to 7 and 18 to 22, exactly the
            // legs' columns. Changing a radius means changing the legs too.
            const bool ring = d2 <= 10.5 * 10.5 && d2 >= 5.5 * 5.5;
            const bool legs = y >= 11 && y < 24 && ((x >= 3 && x < 8) || (x >= 18 && x < 23));
            if (!(ring && y < 12) && !legs) {
                continue;
            }
            char key = 'l';
            if (dx < -4 && dy < 4) {
                key = 'L';
            }
            if (dx > 5) {
                key = 'G';
            }
            c.set(x, y, pal(key));
        }
    }
    // The caps recolour the last two rows of the legs, so they go on after the metal.
    c.fill(3, 22, 5, 2, pal('a'));
    c.fill(18, 22, 5, 2, pal('a'));
    const int nails[][2] = {{5, 13}, {5, 18}, {20, 13}, {20, 18}, {7, 5}, {18, 5}};
    for (const auto& n : nails) {
        c.set(n[0], n[1], pal('g'));
    }
    return c;
}

Canvas barPlate()
{
    // A gold-rimmed plate with the word in bold letters of its own, two pixels
    // to a stroke, all three inside the rim.
    Canvas c(kIcon, kIcon);
    c.fill(0, 5, 26, 16, pal('k'));
    c.fill(1, 6, 24, 14, pal('n'));
    c.frame(1, 6, 24, 14, pal('a'));
    c.fill(2, 7, 22, 1, pal('A'));
    c.fill(2, 18, 22, 1, pal('u'));
    const char* letters[3][8] = {
        {"#####.", "##..##", "##..##", "#####.", "##..##", "##..##", "##..##", "#####."},
        {".####.", "##..##", "##..##", "##..##", "######", "##..##", "##..##", "##..##"},
        {"#####.", "##..##", "##..##", "#####.", "####..", "##.##.", "##..##", "##..##"},
    };
    for (int l = 0; l < 3; ++l) {
        // Letters are 6 wide with a gap of 1, so they start at columns 3, 10 and 17 and the last
        // ends at 22, clear of the frame at 24.
        const int left = 3 + 7 * l;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 6; ++x) {
                if (letters[l][y][x] == '#') {
                    c.set(left + x, 9 + y, pal(y < 2 ? 'w' : 'L'));
                }
            }
        }
    }
    return c;
}

// The 500 symbol: a cut gem.
Canvas diamond()
{
    Canvas c(kIcon, kIcon);
    // The full outline is filled first and the facets then cover it, later ones over earlier: the
    // narrow 'c' triangle replaces the right part of the 'B' one.
    fillPolygon(c, {{6, 3}, {20, 3}, {25.5, 10}, {13, 25}, {0.5, 10}}, pal('c'));
    fillPolygon(c, {{6, 3}, {20, 3}, {25.5, 10}, {0.5, 10}}, pal('C'));
    fillPolygon(c, {{9, 3}, {13, 10}, {17, 3}}, pal('w'));
    fillPolygon(c, {{0.5, 10}, {13, 10}, {13, 25}}, pal('B'));
    fillPolygon(c, {{7, 10}, {13, 10}, {13, 25}}, pal('c'));
    fillPolygon(c, {{19, 10}, {25.5, 10}, {13, 25}}, pal('b'));
    // Drawn over the facets to cover the seam between the crown and the lower part.
    c.line(1, 10, 25, 10, pal('w'));
    c.set(21, 1, pal('w'));
    c.set(21, 0, pal('Y'));
    c.set(20, 1, pal('Y'));
    c.set(22, 1, pal('Y'));
    return c;
}

// The case numbers are the order of the cells on the strip, and slotSheet picks its halos by the
// same numbers, so reordering here means changing the tests for 6 and 9 there. Any number outside
// 0 to 8 gives the diamond.
Canvas icon(int symbol)
{
    switch (symbol) {
        case 0:
            return cherries();
        case 1:
            return bell();
        case 2:
            return lemon();
        case 3:
            return grapes();
        case 4:
            return star();
        case 5:
            return clover();
        case 6:
            return jackpotSeven();
        case 7:
            return horseshoe();
        case 8:
            return barPlate();
        default:
            return diamond();
    }
}

}  // namespace

Canvas slotSheet()
{
    Canvas sheet(kCellWidth, kCellHeight * 10);
    // The reel's face: pale in the middle of each cell, darker towards the
    // cell edges, so a standing reel looks curved and every cell joins the next
    // (and the last the first) in the same way.
    const char bands[kCellHeight / 2 + 1] = "gGGllllLLLLLLLLLwwwwwwww";
    for (int symbol = 0; symbol < 10; ++symbol) {
        const int top = symbol * kCellHeight;
        for (int y = 0; y < kCellHeight; ++y) {
            // Counts from the nearer edge, so the shading mirrors itself: rows 0 and 47 both read
            // bands[0], rows 23 and 24 both bands[23]. The string therefore needs one key for each
            // of the 24 rows of half a cell.
            const int fromEdge = std::min(y, kCellHeight - 1 - y);
            sheet.fill(0, top + y, kCellWidth, 1, pal(bands[fromEdge]));
        }
        // The dark outline comes before the halo, which then runs round the outside of it.
        Canvas art = outlined(icon(symbol), pal('k'));
        // Precious symbols get a warm halo on the reel face.
        if (symbol == 6 || symbol == 9) {
            art = outlined(art, pal(symbol == 6 ? 'A' : 'C'));
        }
        // Centred by the size the art has after outlining; a 26-pixel square would start at column
        // 3 and 11 rows below the cell's top.
        sheet.paste(art, (kCellWidth - art.width()) / 2, top + (kCellHeight - art.height()) / 2);
    }
    return sheet;
}

}  // namespace assetgen
