// The boss: a large symmetric warship facing down, built from shapes and then
// shaded and outlined like the hand-mapped sprites.
#include <algorithm>

#include "Art.h"
#include "Font.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kSize = 128;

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
                pal('G'));
    fillPolygon(c, {{32, 18}, {64, 18}, {64, 40}, {27, 40}}, pal('r'));
    fillPolygon(c, {{36, 21}, {64, 21}, {64, 37}, {31, 37}}, pal('m'));
    // Side cannon pods.
    c.fill(13, 58, 14, 46, pal('l'));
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
    shadedDisc(shaded, 64.0, 56.0, 11.0, "mmroY");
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
            if (c.get(x, y) == pal('G')) {
                shaded.set(x, y, pal('g'));
            }
        }
    }
    for (int x = 24; x <= 104; x += 10) {
        if (c.get(x, 24) == pal('m') || c.get(x, 24) == pal('G')) {
            shaded.set(x, 24, pal('L'));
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
    return lightForTheFlash(outlined(shaded, pal('k')));
}

}  // namespace assetgen
