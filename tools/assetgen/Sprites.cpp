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

}  // namespace

Canvas playerShip()
{
    // Nose up; light hull, cyan canopy and wing edges, twin engines.
    const Canvas ink = fromHalfMap({
        "......w",
        "......w",
        ".....Lw",
        ".....lC",
        "....Gcc",
        "....lBc",
        "...bLwC",
        "..bBLwL",
        ".bBcLwL",
        "bBcCLwl",
        "bcCwLlG",
        "bBlGgsG",
        "..ss.cs",
        ".....Cc",
    });
    return outlined(ink.padded(1, 1, 1, 1), pal('k'));
}

Canvas playerBullet(int kind)
{
    switch (kind) {
        case 0:
            return glow(8, 1.6, 3.9, "wCcB");
        case 1: {
            Canvas c = glow(12, 3.4, 5.9, "wwCcBb");
            return c;
        }
        default: {
            Canvas c = glow(16, 7.9, 7.9, "wwwCCcBb");
            // A ring of sparks around the big shot.
            for (int i = 0; i < 4; ++i) {
                const int d = i < 2 ? 0 : 15;
                c.set(i % 2 == 0 ? 7 : 8, d, pal('C'));
                c.set(d, i % 2 == 0 ? 7 : 8, pal('C'));
            }
            return c;
        }
    }
}

Canvas enemySprite(int kind)
{
    switch (kind) {
        case 0: {
            // Normal: a claw-winged fighter diving nose down.
            const Canvas ink = fromHalfMap({
                "R......",
                "rR.....",
                "mrR...m",
                ".mrR.mr",
                "..mrRrR",
                "..mrRoy",
                ".mrRroY",
                "mrRrmry",
                "rR.mrRr",
                "R..mrRr",
                "...mrRr",
                "....mRr",
                ".....mR",
                "......R",
            });
            return outlined(ink.padded(1, 1, 1, 1), pal('k'));
        }
        case 1: {
            // Big: a broad armoured gunship with two cannons and a glowing core.
            const Canvas ink = fromHalfMap({
                "......gsssss...", "....gGGGGGGGss.", "...gGlGGGGGGGGs", "..gGlvvvvvvvvvv",
                ".gGlvVVVVVVVVVV", "gGlvVPPPPPPPPPP", "gGvVPppppppppvv", "gGvVPpvvvvvvvvm",
                "sgvVPpvmmmmmmmm", "sgvVPpvmrrrrrrr", ".svVPpvmrRRRRRR", ".svVPpvmrRooooo",
                ".svVpvvmrRoyyyy", "..svpvmmrRoyYYY", "..svpvm.mrRoyYw", "...svvm..mrRoyY",
                "...svm....mrRoy", "..GsvmG....mrRo", ".GlgsgGl....mrR", ".GlgggGl.....mr",
                ".GlgsgGl......m", ".GlgsgGl.......", "..gssgG........", "..gLlgG........",
                "..gLlgG........", "..sllgs........", "...ss..........", "...RR..........",
                "...oo..........", "...yy..........",
            });
            return outlined(ink.padded(1, 1, 1, 1), pal('k'));
        }
        default: {
            // Small: a fast diamond drone.
            const Canvas ink = fromMap({
                "..oo..",
                ".oYyo.",
                "oyYwyo",
                "rRyyRr",
                ".rRRr.",
                "..rr..",
            });
            return outlined(ink.padded(1, 1, 1, 1), pal('k'));
        }
    }
}

Canvas enemyBullet(int kind)
{
    // White and light greys: the game multiplies them by their colour.
    switch (kind) {
        case 0:
            return glow(8, 4.0, 4.0, "wwLlG");
        case 1:
            return glow(16, 8.0, 8.0, "wwwLLllG");
        default:
            return fromMap({".lL.", "LwwL", "LwwL", ".lL."});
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
