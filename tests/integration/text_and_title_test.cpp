/*
 * Checks how numbers, texts, prompts and the title and result scenes are drawn, by reading back
 * the calls a headless platform has logged instead of looking at pixels. The first tests call the
 * drawing functions directly on a state with made-up glyphs. The scene tests run frames through a
 * harness, then pick out one frame's calls by its number, counted from 1. Many of them rely on the
 * order of the calls, so a change in drawing order fails them even if each image keeps its place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestSupport.h"
#include "app/Fade.h"
#include "app/NewGame.h"
#include "core/Text.h"

namespace varkelo {
namespace {

using Op = LoggedCall::Op;

// A GameState with a made-up glyph table: the glyph of code c is handle c.
std::unique_ptr<GameState> stateWithGlyphs()
{
    auto g = std::make_unique<GameState>();
    initialiseGameState(*g);
    // The whole table is emptied first, so a code not filled in below, such as the space, has no
    // glyph.
    for (int code = 0; code < kGlyphTableSize; ++code) {
        g->glyphTable.glyphs[code] = kNoGlyph;
    }
    for (int code : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':'}) {
        g->glyphTable.glyphs[code] = code;
    }
    for (int code = 'A'; code <= 'Z'; ++code) {
        g->glyphTable.glyphs[code] = code;
    }
    // Digits of numbers have handles of their own beside the text table; giving both the character
    // code lets a test read the digit from the handle.
    for (int digit = 0; digit < 10; ++digit) {
        g->assets.glyphDigit[digit] = '0' + digit;
    }
    return g;
}

std::vector<LoggedCall> drawn(const HeadlessPlatform& platform)
{
    std::vector<LoggedCall> images;
    for (const LoggedCall& call : platform.calls()) {
        if (call.op == Op::DrawImage) {
            images.push_back(call);
        }
    }
    return images;
}

// The side panel's numbers and the kill pop-ups share one digit split. The
// pop-up holds nine digits; what is longer shows as nine nines.
TEST(SplitDigits, GivesTheDecimalDigitsWithoutLeadingZerosForPanelAndPopup)
{
    const struct {
        std::int32_t number;
        const char* panel;
        const char* popup;
    } cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {9, "9", "9"},
        {10, "10", "10"},
        {19, "19", "19"},
        {90, "90", "90"},
        {95, "95", "95"},
        {99, "99", "99"},
        {100, "100", "100"},
        {500, "500", "500"},
        {900, "900", "900"},
        {950, "950", "950"},
        {999, "999", "999"},
        {4200, "4200", "4200"},
        {9009, "9009", "9009"},
        {12345, "12345", "12345"},
        {123456789, "123456789", "123456789"},
        {999999999, "999999999", "999999999"},
        {1000000000, "1000000000", "999999999"},
        {2147483647, "2147483647", "999999999"},
        // Never shown in play; a negative number shows as 0.
        {-1, "0", "0"},
        {-2147483647 - 1, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        NumberDisplay display;
        // Lies beyond the digits of a number below 1000, where digitCount must hide it, and must
        // be overwritten by a longer one such as 4200.
        display.digits[3] = 9;  // left over from a longer number
        splitDigits(display, c.number);
        std::string shown;
        for (int i = 0; i < display.digitCount && i < 10; ++i) {
            shown += static_cast<char>('0' + display.digits[i]);
        }
        EXPECT_EQ(shown, c.panel) << "side panel";
        EXPECT_EQ(display.value, 0);

        // The place is not zero, so a split that reset the whole pop-up would be noticed below.
        RewardPopup popup{4, -34};
        popup.digits[0] = 8;  // left over from an earlier kill
        splitDigits(popup, c.number);
        shown.clear();
        for (int i = 0; i < popup.digitCount && i < 9; ++i) {
            shown += static_cast<char>('0' + popup.digits[i]);
        }
        EXPECT_EQ(shown, c.popup) << "pop-up";
        EXPECT_EQ(popup.value, 0);
        EXPECT_EQ(popup.digitX, 4) << "the pop-up keeps its place";
        EXPECT_EQ(popup.digitY, -34);
    }
}

TEST(DrawNumber, PlacesDigitsRightOrLeftOfTheAnchor)
{
    const struct {
        std::int32_t number;
        Alignment alignment;
        int anchor;
        // Digits stand 16 pixels apart. Right alignment puts the last digit on the anchor, so 500
        // at 880 starts at 880 - 2 * 16 = 848; left alignment puts the first one there.
        std::vector<int> xs;
    } cases[] = {
        {5, Alignment::Right, 880, {880}},
        {500, Alignment::Right, 880, {848, 864, 880}},
        {12345, Alignment::Right, 576, {512, 528, 544, 560, 576}},
        {1, Alignment::Left, 704, {704}},
        {10, Alignment::Left, 704, {704, 720}},
        {950, Alignment::Right, 864, {832, 848, 864}},
        {99, Alignment::Left, 704, {704, 720}},
    };
    for (const auto& c : cases) {
        auto g = stateWithGlyphs();
        HeadlessPlatform platform;
        NumberDisplay display;
        display.x = 1;  // the caller's anchor wins over the display's own
        display.y = 2;
        splitDigits(display, c.number);
        drawNumber(*g, platform, display, c.alignment, c.anchor, 464);
        const auto images = drawn(platform);
        ASSERT_EQ(images.size(), c.xs.size()) << c.number;
        for (std::size_t i = 0; i < images.size(); ++i) {
            EXPECT_EQ(images[i].x, c.xs[i]) << c.number;
            EXPECT_EQ(images[i].y, 464);
            EXPECT_EQ(images[i].handle, '0' + display.digits[i]);
            EXPECT_EQ(images[i].colour, 0xffffffffu);
        }
    }
}

TEST(DrawText, AdvancesSixteenPixelsAndSkipsSpaces)
{
    auto g = stateWithGlyphs();
    HeadlessPlatform platform;
    drawText(*g, platform, "PRESS SPACE TO START", 320, 640);
    const auto images = drawn(platform);
    ASSERT_EQ(images.size(), 17u);  // 20 characters, 3 of them spaces
    EXPECT_EQ(images[0].x, 320);
    EXPECT_EQ(images[0].handle, 'P');
    const auto start = std::find_if(images.begin(), images.end(),
                                    [](const LoggedCall& call) { return call.x == 560; });
    ASSERT_NE(start, images.end());
    EXPECT_EQ(start->handle, 'S');  // character 15, the first letter of "START"
    // The last T is character 19. The skipped spaces still take up their 16 pixels, or it would
    // stand further left.
    EXPECT_EQ(images.back().x, 320 + 19 * 16);
    for (const LoggedCall& call : images) {
        EXPECT_EQ(call.y, 640);
        EXPECT_NE(call.x, 320 + 5 * 16) << "a space draws nothing";
    }
}

// Frames of a 60-frame blink cycle in which the prompt shows.
std::vector<int> visibleCounters(GameState& g)
{
    std::vector<int> visible;
    for (int counter = 0; counter < 60; ++counter) {
        // A new platform for each counter keeps its log free of earlier draws, so a log that isn't
        // empty means the prompt showed at this counter.
        HeadlessPlatform platform;
        g.blinkCounter = counter;
        drawBlinkingPrompt(g, platform, "GO", 0, 0);
        if (!platform.calls().empty()) {
            visible.push_back(counter);
        }
    }
    return visible;
}

TEST(DrawBlinkingPrompt, BlinksFastOnlyWhileAConfirmedFadeRunsOut)
{
    auto g = stateWithGlyphs();
    std::vector<int> slow;
    for (int counter = 30; counter < 60; ++counter) {
        slow.push_back(counter);
    }
    std::vector<int> fast;
    for (int counter = 0; counter < 60; ++counter) {
        // The last five of each ten counters: 5 to 9, 15 to 19 and so on up to 59.
        if (counter % 10 >= 5) {
            fast.push_back(counter);
        }
    }

    EXPECT_EQ(visibleCounters(*g), slow) << "no fade";
    beginFadeOut(*g, kFadeWhite);
    EXPECT_EQ(visibleCounters(*g), fast) << "fading out";
    // Sets up the covered stage by hand: fadingOut is still true from beginFadeOut, and the prompt
    // must go on blinking fast though the out counter has reached 0.
    g->fade.covered = true;
    g->fade.outCounter = 0;
    EXPECT_EQ(visibleCounters(*g), fast) << "covered hold";
    g->fade.fadingOut = false;
    EXPECT_EQ(visibleCounters(*g), slow) << "fading in";
    // Clears what the earlier stages left in the fade, so the result depends only on the counter
    // set here and on holdForEnding.
    g->fade = ScreenFade{};
    g->fade.outCounter = 120;
    holdForEnding(*g, SceneId::Clear);
    EXPECT_EQ(visibleCounters(*g), slow) << "held ending";
}

// The x of the two copies of a title layer as drawn in a frame.
std::pair<int, int> layerCopies(const HeadlessPlatform& platform, const GameState& g, int frame,
                                int layer)
{
    std::vector<int> xs;
    for (const LoggedCall& call : platform.callsInFrame(frame, Op::DrawImage)) {
        if (call.handle == g.assets.titleBackground[layer]) {
            xs.push_back(call.x);
        }
    }
    EXPECT_EQ(xs.size(), 2u);
    // The copies come in drawing order, not sorted by x. The check above does not stop the helper,
    // so at() throws if a copy is missing instead of reading past the end.
    return {xs.at(0), xs.at(1)};
}

TEST(TitleScene, LayersScrollLeftAndAlwaysCoverTheWindow)
{
    test::Harness h;
    h.frame();
    // In the first frame the second copy jumps next to the first.
    for (int layer = 0; layer < 4; ++layer) {
        // Each layer moves one pixel a frame more than the one before: layer 2 has speed 3, so its
        // copies stand at -3 and 957 after the first frame.
        const int speed = layer + 1;
        EXPECT_EQ(layerCopies(h.platform, *h.g, 1, layer), std::make_pair(-speed, 960 - speed));
    }
    for (int frame = 2; frame <= 961; ++frame) {
        h.frame();
        for (int layer = 0; layer < 4; ++layer) {
            const auto [a, b] = layerCopies(h.platform, *h.g, frame, layer);
            // With the copies 960 apart, a left one between -959 and 0 leaves no gap in a window
            // 960 wide: at -3 the second takes over at 957.
            const int left = std::min(a, b);
            ASSERT_EQ(std::abs(a - b), 960) << "frame " << frame << " layer " << layer;
            ASSERT_LE(left, 0) << "frame " << frame << " layer " << layer;
            ASSERT_GT(left, -960) << "frame " << frame << " layer " << layer;
        }
    }
    // After 960 frames the slowest layer has gone round exactly once.
    EXPECT_EQ(layerCopies(h.platform, *h.g, 961, 0), std::make_pair(959, -1));
}

TEST(TitleScene, DrawsBackdropLogoThenPromptAtTheirPlaces)
{
    test::Harness h;
    h.frames(31);  // the slow blink shows the prompt from counter 30
    const auto images = h.platform.callsInFrame(31, Op::DrawImage);
    // Four layers of two copies, the logo, and the 17 letters of the prompt without its spaces.
    ASSERT_EQ(images.size(), 8u + 1u + 17u);
    for (int i = 0; i < 8; ++i) {
        // Both copies of a layer are drawn before the next layer, so images 0 and 1 belong to
        // layer 0 and images 6 and 7 to layer 3.
        EXPECT_EQ(images[i].handle, h.g->assets.titleBackground[i / 2]);
        EXPECT_EQ(images[i].y, 0);
    }
    EXPECT_EQ(images[8].handle, h.g->assets.titleLogo);
    EXPECT_EQ(images[8].x, 96);
    EXPECT_EQ(images[8].y, 128);
    EXPECT_EQ(images[9].x, 320);
    EXPECT_EQ(images[9].y, 640);
    EXPECT_EQ(images[9].handle, h.g->glyphTable.glyphs['P']);
    EXPECT_TRUE(h.platform.callsInFrame(30, Op::DrawImage).size() == 9u) << "prompt hidden";
}

TEST(ResultScenes, DrawTheirNumbersAndPromptsAtTheirOwnPlaces)
{
    test::Harness h;
    GameState& g = *h.g;
    splitDigits(g.hud.killsDisplay, 3);
    splitDigits(g.hud.damageDisplay, 25);
    splitDigits(g.hud.scoreDisplay, 8400);
    // Inside the slow blink's visible half, 30 to 59, with room for both frames drawn below.
    g.blinkCounter = 40;

    g.scene = SceneId::Clear;
    h.frame();
    auto images = h.platform.callsInFrame(h.platform.frame(), Op::DrawImage);
    ASSERT_EQ(images.size(), 1u + 1 + 2 + 4 + 23);  // the prompt has 23 letters
    EXPECT_EQ(images[0].handle, g.assets.clearUi);
    // One digit of kills, two of damage and four of score, each row ending at x 576; 8400
    // therefore starts at 576 - 3 * 16 = 528.
    const int rows[] = {464, 512, 512, 560, 560, 560, 560};
    const int xs[] = {576, 560, 576, 528, 544, 560, 576};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(images[1 + i].x, xs[i]) << i;
        EXPECT_EQ(images[1 + i].y, rows[i]) << i;
    }
    // Image 8 is the prompt's first letter, after the background and the seven digits.
    EXPECT_EQ(images[8].x, 256);
    EXPECT_EQ(images[8].y, 656);

    g.scene = SceneId::GameOver;
    h.frame();
    const auto boxes = h.platform.callsInFrame(h.platform.frame(), Op::FillBox);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].colour, 0x000000ffu);
    EXPECT_EQ(boxes[0].w, 960);
    images = h.platform.callsInFrame(h.platform.frame(), Op::DrawImage);
    // Only the logo and the prompt: the numbers split above are still in the state, but this scene
    // must not draw them.
    ASSERT_EQ(images.size(), 1u + 23);
    EXPECT_EQ(images[0].handle, g.assets.gameOverLogo);
    EXPECT_EQ(images[0].x, 88);
    EXPECT_EQ(images[0].y, 256);
    EXPECT_EQ(images[1].x, 256);
    EXPECT_EQ(images[1].y, 640);
}

TEST(TitleScene, SpaceIsIgnoredDuringTheFadeInAfterAResult)
{
    test::Harness h;
    GameState& g = *h.g;
    // Set directly, so the test reaches the title through the result screen's own fade without
    // playing a game.
    g.scene = SceneId::GameOver;
    h.tap(kKeySpace);
    h.frames(179);
    h.frame();
    ASSERT_EQ(g.scene, SceneId::Title);
    h.frames(5);
    h.tap(kKeySpace);
    EXPECT_FALSE(g.fade.fadingOut) << "ignored while fading in";
    // Waits for the fade itself to end instead of counting frames, so the next press comes right
    // after it whatever the fade's length.
    while (g.fade.active) {
        h.frame();
    }
    h.tap(kKeySpace);
    EXPECT_TRUE(g.fade.fadingOut) << "the first press after the fade-in starts the game fade";
}

}  // namespace
}  // namespace varkelo
