#pragma once

#include <initializer_list>
#include <string>

#include "Canvas.h"

namespace assetgen {

// A sprite from a character map: one string per row, one palette letter per
// pixel ('.' or ' ' transparent).
Canvas fromMap(std::initializer_list<const char*> rows);

// A sprite from the left half of a character map, mirrored to the right
// (for symmetric ships); the middle column is not repeated when odd is set.
Canvas fromHalfMap(std::initializer_list<const char*> rows, bool odd = false);

struct Point {
    double x;
    double y;
};
// Fills the polygon (pixel centres inside it, even-odd rule).
void fillPolygon(Canvas& c, std::initializer_list<Point> points, Colour colour);
// A disc lit from the top left: dark rim, body, light side and a highlight.
void shadedDisc(Canvas& c, double cx, double cy, double r, const char* ramp);

// Bevels every region of one colour: lit where the pixel above or to the left
// belongs to something else, shadowed below and to the right.
Canvas bevelled(const Canvas& flat);
// Copies the left half onto the right, mirrored.
void mirrorLeft(Canvas& c);

// Screen-font colours used across the panels.
struct Ink {
    char top;
    char bottom;
    char shadow;
};
constexpr Ink kWhiteInk{'w', 'l', 'k'};
constexpr Ink kLabelInk{'C', 'c', 'k'};
constexpr Ink kGoldInk{'A', 'a', 'k'};

Canvas textLine(const std::string& text, Ink ink);

// An enemy's colours one step lighter along their ramps (maroon to red, red
// to salmon, bright red to pink, the slates and greys to lighter greys and
// rose, the purples to violet and pink), the outline and the hot yellows as
// they are: the game
// flashes a hit enemy by keeping only its red, and on a light body that
// keeps a bright red, where a dark red one would hardly change. A body
// whose darkest red stands in for an outline keeps it (`keepMaroon`).
Canvas lightForTheFlash(const Canvas& drawn, bool keepMaroon = false);

// The pictures, grouped by where they appear.
Canvas playerShip();
Canvas playerBullet(int kind);
Canvas enemySprite(int kind);
Canvas enemyBullet(int kind);
Canvas bossSprite();
Canvas slotSheet();
Canvas slotStopLamp(bool lit);

Canvas gameUi();
Canvas clearUi();
Canvas enemyHpBar();
Canvas bossHpBar();
Canvas kindCursor();
Canvas levelUpLogo();
Canvas expPlusLogo();
Canvas moneyPlusLogo();
Canvas rewardDigit(int digit);
Canvas waveLogo();
Canvas waveDigit(int digit);
Canvas waveFinal();
Canvas titleLogo();
Canvas gameOverLogo();

Canvas titleBackground(int layer);
Canvas gameBackground(int layer);
Canvas explosionSmall(int frame);
Canvas explosionBig(int frame);

}  // namespace assetgen
