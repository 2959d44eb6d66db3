// The boss: a large symmetric warship facing down, built from shapes and then
// shaded and outlined like the hand-mapped sprites.
#include <algorithm>

#include "Art.h"
#include "Font.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kSize = 128;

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
    return '.';
}

// Bevels every region of one colour: lit where the pixel above or to the left
// belongs to something else, shadowed below and to the right.
Canvas bevelled(const Canvas& flat)
{
    Canvas out = flat;
    for (int y = 0; y < flat.height(); ++y) {
        for (int x = 0; x < flat.width(); ++x) {
            const Colour here = flat.get(x, y);
            if (here.a == 0) {
                continue;
            }
            const char k = keyOf(here);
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
        for (int x = 0; x < c.width() / 2; ++x) {
            c.set(c.width() - 1 - x, y, c.get(x, y));
        }
    }
}

}  // namespace

Canvas bossSprite()
{
    Canvas c(kSize, kSize);
    // Rear engine block with its exhausts (the boss faces down, so the rear is up).
    c.fill(38, 3, 52, 16, pal('g'));
    for (int i = 0; i < 3; ++i) {
        c.fill(42 + 16 * i, 1, 12, 4, pal('s'));
    }
    // Swept armour wings.
    fillPolygon(c, {{2, 34}, {30, 20}, {42, 58}, {24, 96}, {4, 78}}, pal('v'));
    fillPolygon(c, {{6, 40}, {26, 30}, {32, 54}, {20, 80}, {8, 70}}, pal('p'));
    // Main hull.
    fillPolygon(c,
                {{24, 14},
                 {104, 14},
                 {114, 40},
                 {98, 86},
                 {76, 112},
                 {64, 121},
                 {52, 112},
                 {30, 86},
                 {14, 40}},
                pal('g'));
    fillPolygon(c, {{32, 18}, {64, 18}, {64, 44}, {26, 44}}, pal('G'));
    // Side cannon pods.
    c.fill(13, 58, 14, 46, pal('G'));
    c.fill(16, 100, 8, 22, pal('g'));
    c.fill(15, 120, 10, 4, pal('s'));
    // The red prow.
    fillPolygon(c, {{46, 72}, {64, 72}, {64, 122}, {56, 112}}, pal('r'));
    fillPolygon(c, {{50, 76}, {64, 76}, {64, 110}, {58, 104}}, pal('m'));
    // The chin gun.
    c.fill(60, 112, 4, 14, pal('g'));
    mirrorLeft(c);

    Canvas shaded = bevelled(c);

    // Details after shading, so they keep their own colours.
    // The core: a glowing eye in an armoured ring.
    shaded.disc(64, 56, 16, pal('k'));
    shaded.disc(64, 56, 15, pal('G'));
    shaded.disc(64, 56, 13, pal('s'));
    shadedDisc(shaded, 64.0, 56.0, 11.0, "mrRoY");
    shaded.disc(64, 56, 3, pal('Y'));
    shaded.set(60, 52, pal('w'));
    shaded.set(61, 52, pal('w'));
    shaded.set(60, 53, pal('w'));
    // Engine glow.
    for (int i = 0; i < 3; ++i) {
        shaded.fill(44 + 16 * i, 0, 8, 2, pal('o'));
        shaded.fill(45 + 16 * i, 0, 6, 1, pal('y'));
    }
    // Muzzles glowing hot.
    for (int x : {16, 104}) {
        shaded.fill(x + 2, 122, 4, 2, pal('R'));
        shaded.fill(x + 3, 123, 2, 1, pal('y'));
    }
    shaded.fill(61, 124, 6, 2, pal('R'));
    shaded.fill(62, 125, 4, 1, pal('y'));
    // Panel seams and rivets.
    for (int y : {30, 46, 66}) {
        for (int x = 20; x < 108; ++x) {
            if (c.get(x, y) == pal('g')) {
                shaded.set(x, y, pal('s'));
            }
        }
    }
    for (int x = 24; x <= 104; x += 10) {
        if (c.get(x, 24) == pal('G') || c.get(x, 24) == pal('g')) {
            shaded.set(x, 24, pal('l'));
        }
    }
    // Running lights along the wings.
    const int lights[][2] = {{10, 44}, {14, 56}, {18, 68}, {117, 44}, {113, 56}, {109, 68}};
    for (const auto& l : lights) {
        shaded.set(l[0], l[1], pal('y'));
    }
    // Vents on the pods.
    for (int y = 64; y < 96; y += 4) {
        shaded.fill(16, y, 8, 1, pal('s'));
        shaded.fill(104, y, 8, 1, pal('s'));
    }
    return outlined(shaded, pal('k'));
}

}  // namespace assetgen
