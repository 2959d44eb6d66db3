// The side panel, the clear screen, the bars and the shot-kind cursor.
// Coordinates are art pixels: half the screen positions the game draws at.
#include <algorithm>
#include <string>

#include "Art.h"
#include "Font.h"
#include "Noise.h"
#include "Palette.h"

namespace assetgen {

namespace {

// A raised metal plate: light top and left edges, dark bottom and right.
void plate(Canvas& c, int x, int y, int w, int h)
{
    c.fill(x, y, w, h, pal('d'));
    c.fill(x, y, w, 1, pal('b'));
    c.fill(x, y, 1, h, pal('b'));
    c.fill(x, y + h - 1, w, 1, pal('n'));
    c.fill(x + w - 1, y, 1, h, pal('n'));
    const int rivets[][2] = {
        {x + 3, y + 3}, {x + w - 4, y + 3}, {x + 3, y + h - 4}, {x + w - 4, y + h - 4}};
    for (const auto& r : rivets) {
        c.set(r[0], r[1], pal('G'));
        c.set(r[0] + 1, r[1] + 1, pal('n'));
    }
}

// A recessed display strip: dark inside, shadowed top and left, lit bottom and right.
void inset(Canvas& c, int x, int y, int w, int h)
{
    c.fill(x, y, w, h, pal('k'));
    c.fill(x + 1, y + 1, w - 2, h - 2, pal('n'));
    c.fill(x, y + h - 1, w, 1, pal('b'));
    c.fill(x + w - 1, y, 1, h, pal('b'));
    c.fill(x, y, w, 1, pal('k'));
    c.fill(x, y, 1, h, pal('k'));
}

// A bevelled gold bezel drawn as rings around a rectangle.
void bezel(Canvas& c, int x, int y, int w, int h, const char* rings)
{
    const int n = static_cast<int>(std::char_traits<char>::length(rings));
    for (int i = 0; i < n; ++i) {
        c.frame(x - n + i, y - n + i, w + 2 * (n - i), h + 2 * (n - i), pal(rings[i]));
    }
}

void label(Canvas& c, const std::string& text, int x, int y, Ink ink)
{
    c.paste(textLine(text, ink), x, y);
}

void smallLabel(Canvas& c, const std::string& text, int centreX, int y, char ink)
{
    const Canvas mask = smallTextMask(text);
    const int x = centreX - mask.width() / 2;
    stamp(c, mask, x + 1, y + 1, pal('k'));
    stamp(c, mask, x, y, pal(ink));
}

// The screen positions the game uses, in art pixels.
constexpr int kFieldX0 = 32, kFieldY0 = 32, kFieldX1 = 288, kFieldY1 = 448;
constexpr int kReelX0 = 336, kReelY0 = 48, kReelX1 = 432, kReelY1 = 96;
constexpr int kBarX0 = 346, kBarX1 = 446;
constexpr int kExpBarY = 266, kHpBarY = 290, kBarHeight = 12;
constexpr int kKindBoxX = 374, kKindBoxY = 174, kKindBox = 20;
// The counters' dark boxes share their edges: wide enough for the kills,
// damage and score digits, which end at screen x 896.
constexpr int kBoxX = 296, kBoxWidth = 156;
// The middle of the clear screen's rows of results (screen x 408).
constexpr int kResultsCentre = 204;

}  // namespace

Canvas gameUi()
{
    Canvas c(480, 480, pal('d'));

    // The frame around the playfield and the plates of the side panel.
    plate(c, 0, 0, 296, 480);
    plate(c, 292, 0, 188, 480);
    bezel(c, kFieldX0, kFieldY0, kFieldX1 - kFieldX0, kFieldY1 - kFieldY0, "nbBcbk");
    // Corner brackets on the playfield frame.
    const int corners[][2] = {{kFieldX0 - 6, kFieldY0 - 6},
                              {kFieldX1 - 6, kFieldY0 - 6},
                              {kFieldX0 - 6, kFieldY1 - 6},
                              {kFieldX1 - 6, kFieldY1 - 6}};
    for (const auto& k : corners) {
        c.fill(k[0], k[1], 12, 12, pal('B'));
        c.fill(k[0] + 1, k[1] + 1, 10, 10, pal('c'));
        c.fill(k[0] + 2, k[1] + 2, 8, 8, pal('b'));
    }
    // Stripes in the strips above and below the playfield.
    for (int x = 40; x < 280; x += 8) {
        c.fill(x, 12, 4, 8, pal('n'));
        c.fill(x, 460, 4, 8, pal('n'));
    }
    smallLabel(c, "VARKELO", 384, 12, 'c');

    // The slot machine cabinet: credit sockets, reels in a gold bezel, lamp
    // sockets. It spans the counters' column, so the panel's right edges
    // stand on one line, though the reels the game draws sit right of its
    // middle.
    c.fill(kBoxX, 30, kBoxWidth, 98, pal('k'));
    c.fill(kBoxX + 1, 31, kBoxWidth - 2, 96, pal('s'));
    c.frame(kBoxX + 1, 31, kBoxWidth - 2, 96, pal('g'));
    inset(c, 322, 35, 124, 10);
    for (int i = 0; i < 15; ++i) {
        c.fill(326 + 8 * i, 38, 4, 4, pal('k'));
        c.set(326 + 8 * i + 3, 41, pal('m'));
    }
    bezel(c, kReelX0, kReelY0, kReelX1 - kReelX0, kReelY1 - kReelY0, "uaAak");
    smallLabel(c, "SLOT", 384, 102, 'A');
    for (int i = 0; i < 3; ++i) {
        c.paste(slotStopLamp(false), 344 + 32 * i, 112);
    }

    // Money.
    inset(c, kBoxX, 139, kBoxWidth, 24);
    label(c, "MONEY", 300, 143, kGoldInk);

    // The three shot kinds with their costs.
    label(c, "SHOT", 300, 176, kLabelInk);
    const char* costs[] = {"1", "10", "100"};
    for (int k = 0; k < 3; ++k) {
        const int x = kKindBoxX + kKindBox * k;
        c.fill(x, kKindBoxY, kKindBox, kKindBox, pal('G'));
        c.fill(x + 1, kKindBoxY + 1, kKindBox - 2, kKindBox - 2, pal('k'));
        c.fill(x + 2, kKindBoxY + 2, kKindBox - 4, kKindBox - 4, pal('n'));
        const Canvas shot = playerBullet(k);
        c.paste(shot, x + (kKindBox - shot.width()) / 2,
                kKindBoxY + (kKindBox - shot.height()) / 2);
        smallLabel(c, costs[k], x + kKindBox / 2, kKindBoxY + kKindBox + 3, 'A');
    }

    // Which key picks which kind.
    for (int k = 0; k < 3; ++k) {
        smallLabel(c, std::string(1, static_cast<char>('1' + k)), kKindBoxX + kKindBox * k + 10,
                   166, 'G');
    }
    smallLabel(c, "KEY", 354, 166, 'G');
    // Grooves between the sections, as wide as the counters' column.
    for (int y : {222, 360}) {
        c.fill(kBoxX, y, kBoxWidth, 1, pal('n'));
        c.fill(kBoxX, y + 1, kBoxWidth, 1, pal('b'));
    }

    // Level, experience and hit points.
    inset(c, kBoxX, 236, kBoxWidth, 24);
    label(c, "LEVEL", 300, 240, kLabelInk);
    label(c, "EXP", 316, 264, kLabelInk);
    label(c, "HP", 324, 288, kLabelInk);
    // The bars' frames end on the counters' right edge, with a cap beyond
    // the end of the bar.
    for (int y : {kExpBarY, kHpBarY}) {
        c.fill(kBarX0 - 2, y - 2, kBoxX + kBoxWidth - kBarX0 + 2, kBarHeight + 4, pal('G'));
        c.fill(kBoxX + kBoxWidth - 1, y - 2, 1, kBarHeight + 4, pal('g'));
        c.fill(kBarX0 - 1, y - 1, kBarX1 - kBarX0 + 2, kBarHeight + 2, pal('k'));
        c.fill(kBarX0, y, kBarX1 - kBarX0, kBarHeight, pal('k'));
        for (int x = kBarX0 + 25; x < kBarX1; x += 25) {
            c.fill(x, y, 1, kBarHeight, pal('s'));
        }
    }

    // Wave "NN / 16".
    inset(c, kBoxX, 322, kBoxWidth, 24);
    label(c, "WAVE", 300, 326, kLabelInk);
    label(c, "/", 384, 326, kWhiteInk);

    // Kills, damage and score.
    inset(c, kBoxX, 379, kBoxWidth, 72);
    label(c, "KILLS", 300, 384, kLabelInk);
    label(c, "DAMAGE", 300, 408, kLabelInk);
    label(c, "SCORE", 300, 432, kGoldInk);

    // What the game draws into must stay see-through.
    c.clearRect(kFieldX0, kFieldY0, kFieldX1 - kFieldX0, kFieldY1 - kFieldY0);
    c.clearRect(kReelX0, kReelY0, kReelX1 - kReelX0, kReelY1 - kReelY0);
    // Thin separators between the reels.
    c.fill(kReelX0 + 32, kReelY0, 1, kReelY1 - kReelY0, pal('k'));
    c.fill(kReelX0 + 64, kReelY0, 1, kReelY1 - kReelY0, pal('k'));
    return c;
}

Canvas clearUi()
{
    Canvas c(480, 480, pal('k'));
    // Deep space with a soft glow towards the middle, dithered in palette steps.
    const char ramp[] = "kndbv";
    Noise clouds(77, 0, 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 480; ++x) {
            const double dx = (x - kResultsCentre) / 240.0;
            const double dy = (y - 200) / 260.0;
            double v = 1.0 - (dx * dx + dy * dy);
            v = v * 0.55 + clouds.fractal(x / 60.0, y / 60.0, 4) * 0.6 - 0.2;
            v = v * 4.0 + bayer4(x, y) - 0.5;
            const int step = std::clamp(static_cast<int>(v), 0, 4);
            c.set(x, y, pal(ramp[step]));
        }
    }
    Random stars(5);
    for (int i = 0; i < 260; ++i) {
        const int x = stars.below(480);
        const int y = stars.below(480);
        // The prompt blinks on the band from 328 to 344; no stars behind it.
        if (y >= 326 && y < 346) {
            continue;
        }
        c.set(x, y, pal(i % 9 == 0 ? 'w' : (i % 3 == 0 ? 'C' : 'G')));
    }

    // The panel holding the heading and the results, centred on the rows of
    // results: the game places the numbers so that the rows' middle is at
    // screen x 408.
    c.fill(kResultsCentre - 184, 72, 368, 244, pal('k'));
    c.fill(kResultsCentre - 182, 74, 364, 240, pal('n'));
    bezel(c, kResultsCentre - 182, 74, 364, 240, "kaAu");
    TitleStyle s;
    s.sx = 4;
    s.sy = 4;
    s.gap = 3;
    s.bands = "YAAaau";
    s.highlight = 'w';
    s.outline = 'k';
    s.shadow = 'u';
    s.shadowDepth = 2;
    const Canvas heading = titleText("STAGE CLEAR", s);
    c.paste(heading, kResultsCentre - heading.width() / 2, 104);
    const char divider[] = "ubaAYAabu";
    for (int i = 0; i < 9; ++i) {
        c.fill(kResultsCentre - 144 + 32 * i, 178, 32, 2, pal(divider[i]));
    }
    smallLabel(c, "MISSION RESULTS", kResultsCentre, 196, 'C');

    // Rows for the numbers, whose last digit ends at 296 (592 on screen).
    const char* names[] = {"KILLS", "DAMAGE", "SCORE"};
    for (int i = 0; i < 3; ++i) {
        const int y = 232 + 24 * i;
        c.fill(kResultsCentre - 100, y - 2, 200, 20, pal('d'));
        c.fill(kResultsCentre - 100, y + 17, 200, 1, pal('b'));
        c.fill(110, y + 6, 4, 4, pal(i == 2 ? 'A' : 'c'));
        label(c, names[i], 120, y, i == 2 ? kGoldInk : kLabelInk);
    }
    return c;
}

Canvas enemyHpBar()
{
    Canvas c = fromMap({
        ".LLLLLLLLLLLLLLLL.",
        "L................G",
        "l................g",
        ".gggggggggggggggg.",
    });
    return c;
}

Canvas bossHpBar()
{
    // The hole runs from (8, 8) to the bottom edge: a band on top and two end caps.
    Canvas c(256, 24);
    c.fill(0, 0, 256, 24, pal('k'));
    c.fill(1, 1, 254, 23, pal('g'));
    c.fill(1, 1, 254, 1, pal('l'));
    c.fill(1, 1, 1, 23, pal('G'));
    c.fill(254, 1, 1, 23, pal('s'));
    // Warning stripes on the end caps.
    for (int y = 2; y < 24; ++y) {
        for (int x = 2; x < 7; ++x) {
            const bool stripe = ((x + y) / 2) % 2 == 0;
            c.set(x, y, pal(stripe ? 'R' : 'k'));
            c.set(255 - x, y, pal(stripe ? 'R' : 'k'));
        }
    }
    // Quarter marks in the top band, and the caption on a dark name plate of
    // its own, clear of the playfield's corner bracket and above the part the
    // game fills.
    for (int x = 8 + 60; x < 248; x += 60) {
        c.fill(x, 4, 1, 3, pal('s'));
    }
    const Canvas word = smallTextMask("BOSS");
    const int plateX = 10;
    c.fill(plateX, 0, word.width() + 6, 8, pal('k'));
    c.fill(plateX + 1, 1, word.width() + 4, 6, pal('m'));
    stamp(c, word, plateX + 3, 1, pal('Y'));
    for (int x = 0; x < word.width(); ++x) {
        if (word.get(x, 0).a != 0) {
            c.set(plateX + 3 + x, 1, pal('w'));
        }
    }
    c.fill(7, 7, 242, 1, pal('k'));
    c.fill(7, 7, 1, 17, pal('k'));
    c.fill(248, 7, 1, 17, pal('k'));
    c.clearRect(8, 8, 240, 16);
    return c;
}

Canvas kindCursor()
{
    Canvas c(20, 20);
    c.frame(0, 0, 20, 20, pal('Y'));
    c.frame(1, 1, 18, 18, pal('w'));
    // Brighter corners.
    const int corners[][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (const auto& k : corners) {
        c.fill(k[0], k[1], 4, 4, pal('w'));
    }
    c.clearRect(2, 2, 16, 16);
    return c;
}

}  // namespace assetgen
