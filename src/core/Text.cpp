/*
 * Draws text and numbers as rows of bitmap glyphs through the platform. Numbers take two steps:
 * splitDigits stores the decimal digits, highest first, with their count, and drawNumber later
 * reads only those two. A changed number must therefore be split again before it is drawn.
 */
#include "core/Text.h"

#include <algorithm>
#include <iterator>

#include "core/Shared.h"

namespace varkelo {

namespace {

constexpr int kMaxDigits = 10;

// Visible in this frame: fast blink while a confirmed fade runs out, slow
// blink otherwise.
bool promptVisible(const GameState& g)
{
    if (g.fade.active && g.fade.fadingOut) {
        return g.blinkCounter % 10 >= 5;
    }
    return g.blinkCounter >= 30;
}

}  // namespace

void drawText(const GameState& g, Platform& platform, const char* text, int x, int y, float scale)
{
    for (int i = 0; text[i] != '\0'; ++i) {
        // Where char is signed, bytes above 127 would otherwise give a negative table index.
        const auto code = static_cast<unsigned char>(text[i]);
        if (code == ' ' || code >= kGlyphTableSize) {
            continue;
        }
        const ImageHandle glyph = g.glyphTable.glyphs[code];
        if (glyph == kNoGlyph) {
            continue;
        }
        // The offset counts characters, not glyphs drawn, so at scale 2 the third character starts
        // 64 pixels right of x.
        platform.drawImage(static_cast<float>(x) + static_cast<float>(kGlyphAdvance * i) * scale,
                           static_cast<float>(y), glyph, scale, scale, 0.0f, kWhite);
    }
}

void drawBlinkingPrompt(const GameState& g, Platform& platform, const char* text, int x, int y)
{
    if (promptVisible(g)) {
        drawText(g, platform, text, x, y);
    }
}

void splitDigits(NumberDisplay& display, std::int32_t number)
{
    number = std::max(number, std::int32_t{0});  // the numbers shown are never negative
    display.digitCount = 1;
    // For 345, n goes 34, then 3, and the count reaches 3.
    if (number >= 10) {
        std::int32_t n = number;
        do {
            display.digitCount += 1;
            n /= 10;
        } while (n > 9);
    }
    display.value = number;
    std::int32_t power = 1;  // 10^(digitCount - 1), at most 10^9
    for (int i = 1; i < display.digitCount; ++i) {
        power *= 10;
    }
    // The value doubles as the running remainder: 345 yields 3, 4, 5 and leaves 0 in it.
    for (int i = 0; i < display.digitCount; ++i) {
        display.digits[i] = display.value / power;
        display.value -= display.digits[i] * power;
        power /= 10;
    }
}

void splitDigits(RewardPopup& popup, std::int32_t number)
{
    // The largest number that fits in a pop-up's nine digits.
    static_assert(std::size(RewardPopup{}.digits) == 9);
    constexpr std::int32_t kLargest = 999999999;
    NumberDisplay split;
    // Capping before the split keeps the count at nine or less, so the copy below cannot overrun
    // the pop-up's digits.
    splitDigits(split, std::min(number, kLargest));
    popup.value = split.value;
    popup.digitCount = split.digitCount;
    std::copy_n(split.digits, split.digitCount, popup.digits);
}

void drawNumber(const GameState& g, Platform& platform, const NumberDisplay& display,
                Alignment alignment)
{
    drawNumber(g, platform, display, alignment, display.x, display.y);
}

void drawNumber(const GameState& g, Platform& platform, const NumberDisplay& display,
                Alignment alignment, int x, int y)
{
    const int count = std::clamp(display.digitCount, 1, kMaxDigits);
    // Right alignment puts the last digit's left edge at x: three digits at x = 100 start at 68,
    // 84 and 100.
    const int first = alignment == Alignment::Right ? x - kGlyphAdvance * count + kGlyphAdvance : x;
    for (int i = 0; i < count; ++i) {
        // Keeps the picture index within 0 to 9 whatever the display holds.
        const int digit = std::clamp(display.digits[i], 0, 9);
        platform.drawImage(static_cast<float>(first + kGlyphAdvance * i), static_cast<float>(y),
                           g.assets.glyphDigit[digit], 1.0f, 1.0f, 0.0f, 0xffffffff);
    }
}

}  // namespace varkelo
