// Ships, bullets and the slot machine's symbols.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Font.h"
#include "Palette.h"

namespace assetgen {

namespace {

// An elliptic glow: colours from the centre outwards, one per ramp step.
Canvas glow(int size, double rx, double ry, const char* ramp)
{
    Canvas c(size, size);
    const int steps = static_cast<int>(std::char_traits<char>::length(ramp));
    const double cx = size / 2.0;
    const double cy = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0) {
                continue;
            }
            const int step = std::min(steps - 1, static_cast<int>(d * steps));
            c.set(x, y, pal(ramp[step]));
        }
    }
    return c;
}

// A round shot `size` art pixels across: the ramp from the middle out to the
// edge, and a near-black ring just outside it.
Canvas outlinedShot(int size, const char* ramp)
{
    Canvas c = glow(size, size / 2.0, size / 2.0, ramp);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            if (d >= 1.0 && d < 1.0 + 1.5 / r) {
                c.set(x, y, pal('k'));
            }
        }
    }
    return c;
}

}  // namespace

Canvas playerShip()
{
    // Nose up; light hull, cyan canopy and wing edges, twin engines. Every
    // two tones that meet differ in their red too, so the ship keeps its
    // light and shade when the hit tints it red.
    const Canvas ink = fromHalfMap({
        "......w",
        "......w",
        ".....Lw",
        ".....LC",
        "....Gcc",
        "....Lbc",
        "...bLwC",
        "..bcLwL",
        ".bccLwL",
        "bcCLLwl",
        "bcCwLlG",
        "bcLGgsG",
        "..ss.cs",
        ".....Cc",
    });
    return outlined(ink.padded(1, 1, 1, 1), pal('k'));
}

Canvas playerBullet(int kind)
{
    // White-hot cores in gold: warm where every enemy shot is tinted pink,
    // green, cyan or salmon, so the player's own fire never looks like theirs.
    switch (kind) {
        case 0:
            return glow(8, 1.6, 3.9, "wYAy");
        case 1: {
            Canvas c = glow(12, 3.4, 5.9, "wwYAya");
            return c;
        }
        default: {
            Canvas c = glow(16, 7.9, 7.9, "wwwYYAya");
            // A ring of sparks around the big shot.
            for (int i = 0; i < 4; ++i) {
                const int d = i < 2 ? 0 : 15;
                c.set(i % 2 == 0 ? 7 : 8, d, pal('Y'));
                c.set(d, i % 2 == 0 ? 7 : 8, pal('Y'));
            }
            return c;
        }
    }
}

Canvas lightForTheFlash(const Canvas& drawn, bool keepMaroon)
{
    const std::pair<char, char> steps[] = {
        {'m', 'r'}, {'r', 'S'}, {'R', 'P'}, {'s', 'G'}, {'g', 'l'},
        {'G', 'q'}, {'l', 'L'}, {'v', 'V'}, {'V', 'P'}, {'n', 's'},
    };
    Canvas lit = drawn;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const Colour c = drawn.get(x, y);
            for (const auto& [from, to] : steps) {
                if (c == pal(from) && !(keepMaroon && from == 'm')) {
                    lit.set(x, y, pal(to));
                    break;
                }
            }
        }
    }
    return lit;
}

namespace {

Canvas enemyInk(int kind)
{
    switch (kind) {
        case 0: {
            // Normal: a claw-winged fighter diving nose down, its hot core
            // set in a dark housing so it still shows when the flash tints it.
            const Canvas ink = fromHalfMap({
                "R......",
                "rR.....",
                "mrR...m",
                ".mrR.mr",
                "..mrRrs",
                "..mrRsY",
                ".mrRrsy",
                "mrRrrso",
                "rR.mrRs",
                "R..mrRr",
                "...mrRr",
                "....mRr",
                ".....mR",
                "......R",
            });
            return outlined(ink.padded(1, 1, 1, 1), pal('k'));
        }
        case 1: {
            // Big: a heavy gunship with two engine pods, armoured wings and a
            // glowing core, built from shapes like the boss.
            Canvas c(32, 32);
            fillPolygon(c, {{0, 9}, {12, 5}, {14, 21}, {5, 26}, {0, 18}}, pal('m'));
            fillPolygon(c, {{2, 11}, {11, 8}, {12, 18}, {5, 22}, {2, 17}}, pal('r'));
            c.fill(6, 3, 4, 21, pal('g'));
            c.fill(7, 24, 2, 4, pal('s'));
            fillPolygon(c, {{9, 3}, {16, 1}, {16, 30}, {11, 22}, {8, 11}}, pal('p'));
            fillPolygon(c, {{11, 3}, {16, 2}, {16, 8}, {10, 9}}, pal('v'));
            fillPolygon(c, {{12, 19}, {16, 18}, {16, 30}}, pal('R'));
            mirrorLeft(c);
            Canvas shaded = bevelled(c);
            shaded.disc(16, 12, 6, pal('s'));
            shadedDisc(shaded, 16.0, 12.0, 4.6, "mmroY");
            for (int x : {6, 22}) {
                shaded.fill(x, 1, 4, 2, pal('o'));
                shaded.fill(x + 1, 1, 2, 1, pal('y'));
                shaded.fill(x + 1, 28, 2, 1, pal('R'));
                for (int y = 7; y < 22; y += 4) {
                    shaded.fill(x + 1, y, 2, 1, pal('s'));
                }
            }
            shaded.set(16, 25, pal('y'));
            shaded.set(15, 25, pal('y'));
            return outlined(shaded, pal('k'));
        }
        default: {
            // Small: a little dart of a fighter diving nose down, wings swept
            // back to their tips, twin exhausts between them and a pale
            // cockpit behind a hot nose; round nowhere, so it is never taken
            // for a shot. Dark maroon edges stand in for an outline.
            return fromMap({
                "r..mm..r",
                "Rr.oo.rR",
                "mRrmmrRm",
                ".mRrrRm.",
                "..mYYm..",
                "..rYYr..",
                "...rr...",
                "...RR...",
            });
        }
    }
}

}  // namespace

Canvas enemySprite(int kind)
{
    return lightForTheFlash(enemyInk(kind), kind == 2);
}

Canvas enemyBullet(int kind)
{
    // White and light greys: the game multiplies them by their colour. A
    // white-hot core, a slightly darker band round it and a pale rim, all
    // light enough to stand out under every tint right out to the edge of
    // the hit circle, and a near-black outline round it that sets a shot off
    // from its neighbours and from anything bright behind it.
    switch (kind) {
        case 0:
            return fromMap({
                "kkLLLLkk",
                "kLllllLk",
                "LllwwllL",
                "LlwwwwlL",
                "LlwwwwlL",
                "LllwwllL",
                "kLllllLk",
                "kkLLLLkk",
            });
        case 1:
            return outlinedShot(16, "wwwwllLL");
        default:
            return fromMap({"kLLk", "LwwL", "LwwL", "kLLk"});
    }
}

Canvas slotStopLamp(bool lit)
{
    if (lit) {
        return fromMap({
            "..kkkkkkkkkkkk..",
            ".kyyyyyyyyyyyyk.",
            "kyYYwwwwwwwwYYyk",
            "kyYwwwwwwwwwwYyk",
            "koyYYYYYYYYYYyok",
            "kooyyyyyyyyyyook",
            ".kooooooooooook.",
            "..kkkkkkkkkkkk..",
        });
    }
    return fromMap({
        "..kkkkkkkkkkkk..",
        ".kssssssssssssk.",
        "ksggggggggggggsk",
        "ksggggggggggggsk",
        "kssssssssssssssk",
        "knsssssssssssnk",
        ".knnnnnnnnnnnnk.",
        "..kkkkkkkkkkkk..",
    });
}

}  // namespace assetgen
