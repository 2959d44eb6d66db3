/*
 * Runs the game scene's drawing code against a platform that logs its calls, then compares the log
 * with the expected pictures, places, sizes and colours. A test sets fields of the shared game
 * state g, calls one drawing function or the whole scene, and reads the log through tags(),
 * boxes() or imagesDrawn(). The panel's digits are kept in g.hud, so runGameScene or
 * prepareHudNumbers has to refresh them after a value changes and before the drawing. The log
 * keeps growing until clearCalls(), which matters where a test draws more than once and then reads
 * it.
 */
#include "app/GameSceneDisplays.h"
#include "app/Scenes.h"
#include "player_support.h"
#include "render/GameScene.h"

namespace varkelo::test {
namespace {

class GameSceneTest : public GameFixture {
protected:
    // Each call as a short tag: the picture's handle, or -1 for a box.
    std::vector<int> tags() const
    {
        std::vector<int> found;
        // One pass over the whole log keeps pictures and boxes in their order relative to each
        // other. Other operations leave no tag.
        for (const LoggedCall& call : platform.calls()) {
            if (call.op == LoggedCall::Op::DrawImage) {
                found.push_back(call.handle);
            } else if (call.op == LoggedCall::Op::FillBox) {
                found.push_back(-1);
            }
        }
        return found;
    }
    std::vector<LoggedCall> boxes() const { return callsOf(LoggedCall::Op::FillBox); }
};

// Has to equal the value tags() pushes for a box.
constexpr int kBox = -1;
// Relies on the digit glyphs having consecutive handles; d must be 0 to 9.
constexpr int digit(int d)
{
    return fake::glyphDigit0 + d;
}

struct Placed {
    int handle, x, y;
    bool operator==(const Placed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Placed.
void PrintTo(const Placed& p, std::ostream* os)
{
    *os << "(" << p.handle << " at " << p.x << "," << p.y << ")";
}

TEST_F(GameSceneTest, ANewGamesSidePanelShowsItsStartValuesInOrder)
{
    press({});
    runGameScene(g, platform);  // refreshes the digits, then draws
    // Drops what the full scene drew, leaving the panel's own calls in the log.
    platform.clearCalls();
    drawSidePanel(g, platform);

    std::vector<Placed> drawn;
    for (const LoggedCall& call : platform.calls()) {
        drawn.push_back(call.op == LoggedCall::Op::FillBox ? Placed{kBox, call.x, call.y}
                                                           : Placed{call.handle, call.x, call.y});
    }
    // The order counts as well as the places. Digits stand 16 apart and right-aligned numbers grow
    // to the left: 500 ends at 864 and so starts at 864 - 2 * 16 = 832, while 5000 ends at 880 and
    // starts at 880 - 3 * 16 = 832.
    const std::vector<Placed> expected = {
        {fake::gameUi, 0, 0},
        {kBox, 692, 532},  // experience
        {kBox, 692, 580},  // hit points
        // money 500, right-aligned at 864
        {digit(5), 832, 288},
        {digit(0), 848, 288},
        {digit(0), 864, 288},
        {digit(1), 704, 480},  // level, from 704
        {digit(0), 752, 652},  // wave 0
        {digit(1), 784, 652},  // of 16
        {digit(6), 800, 652},
        {digit(0), 880, 768},  // kills
        {digit(0), 880, 816},  // damage
        // score 5000
        {digit(5), 832, 864},
        {digit(0), 848, 864},
        {digit(0), 864, 864},
        {digit(0), 880, 864},
    };
    EXPECT_EQ(drawn, expected);

    // Placed carries no size or colour, so the bars are checked again here, in drawing order:
    // experience first, then hit points.
    const auto bars = boxes();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].w, 0) << "an empty experience bar is still issued";
    EXPECT_EQ(bars[0].h, 24);
    EXPECT_EQ(bars[0].colour, 0x88ffffffu);
    EXPECT_EQ(bars[1].w, 200);
    EXPECT_EQ(bars[1].colour, 0x40ff40ffu);
}

struct BarCase {
    int part, whole;
    int width;  // 0: no box
    std::uint32_t colour;
};

void PrintTo(const BarCase& c, std::ostream* os)
{
    *os << c.part << " of " << c.whole;
}

// WithParamInterface adds GetParam() without bringing in a second ::testing::Test base beside the
// fixture's own.
class HitPointBarTest : public GameSceneTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HitPointBarTest, LengthAndColourFollowTheShareLeft)
{
    const BarCase& c = GetParam();
    // The bar is drawn from g.stats directly, so no refresh of g.hud is needed here.
    g.stats.hp = c.part;
    g.stats.maxHp = c.whole;
    drawSidePanel(g, platform);
    const auto bars = boxes();
    // With no hit points, a negative count or a share under one pixel, no box is issued at all,
    // unlike the empty experience bar.
    if (c.width == 0) {
        ASSERT_EQ(bars.size(), 1u) << "only the experience bar";
        return;
    }
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].x, 692);
    EXPECT_EQ(bars[1].y, 580);
    EXPECT_EQ(bars[1].w, c.width);
    EXPECT_EQ(bars[1].h, 24);
    EXPECT_EQ(bars[1].colour, c.colour);
    EXPECT_EQ(bars[1].fillMode, 0);
}

// The width is part * 200 / whole, cut down to a whole pixel: 47 of 58 gives 162.07, so 162. The
// colour cases sit around the changes: 11 of 20 keeps the first colour and 10 of 20 has the
// second, 6 of 20 still has the second and 5 of 20 the third. Exactly a half and exactly a quarter
// thus belong to the lower colour.
INSTANTIATE_TEST_SUITE_P(
    Bars, HitPointBarTest,
    ::testing::Values(BarCase{20, 20, 200, 0x40ff40ff}, BarCase{11, 20, 110, 0x40ff40ff},
                      BarCase{10, 20, 100, 0xffff40ff}, BarCase{6, 20, 60, 0xffff40ff},
                      BarCase{5, 20, 50, 0xff4040ff}, BarCase{1, 20, 10, 0xff4040ff},
                      BarCase{47, 58, 162, 0x40ff40ff}, BarCase{1, 201, 0, 0},  // under one pixel
                      BarCase{0, 20, 0, 0}, BarCase{-4, 20, 0, 0}));

// 1124 * 200 / 1125 is 199.8 and is cut to 199, so the bar is not shown full one point before the
// level.
TEST_F(GameSceneTest, ExperienceBarGrowsWithTheShareOfTheNextLevel)
{
    g.stats.exp = 1124;
    g.stats.expToNext = 1125;
    drawSidePanel(g, platform);
    EXPECT_EQ(boxes()[0].w, 199);
}

TEST_F(GameSceneTest, TheDigitsAreRefreshedOnlyOutsideAHitFreeze)
{
    press({});
    runGameScene(g, platform);
    g.stats.money = 77;
    g.stats.kills = 3;
    g.stats.hitFreeze = true;
    g.stats.invulnerable = true;
    g.stats.hitTimer = 50;
    runGameScene(g, platform);
    // The display still holds the 500 of the first frame, though money is already 77.
    EXPECT_EQ(g.hud.moneyDisplay.digitCount, 3);
    EXPECT_EQ(g.hud.moneyDisplay.digits[0], 5);
    EXPECT_EQ(g.hud.killsDisplay.digits[0], 0);

    // Just this flag is cleared by hand, which shows that it is what holds the digits back.
    g.stats.hitFreeze = false;
    runGameScene(g, platform);
    EXPECT_EQ(g.hud.moneyDisplay.digitCount, 2);
    EXPECT_EQ(g.hud.moneyDisplay.digits[0], 7);
    EXPECT_EQ(g.hud.killsDisplay.digits[0], 3);
    // 770 + 900
    EXPECT_EQ(g.hud.scoreDisplay.digitCount, 4);
    // Digits are stored from the highest down. The score here is 77 * 10 + 3 * 300 = 1670.
    EXPECT_EQ(g.hud.scoreDisplay.digits[0], 1);
    EXPECT_EQ(g.hud.scoreDisplay.digits[1], 6);
    EXPECT_EQ(g.hud.scoreDisplay.digits[2], 7);
}

TEST_F(GameSceneTest, TheDigitsAndBackdropStillRunDuringTheFadeIn)
{
    // The fields are given by position, so a change in the order of ScreenFade's members would
    // change this state.
    g.fade = ScreenFade{true, false, 60, true, 0, kFadeWhite};
    g.stats.money = 42;
    const int layer0 = g.backdrop.layerY[0][0];
    // Keys are held on purpose: the ship's unchanged x shows that input is ignored during the
    // fade.
    press({kKeyD, kKeySpace});
    runGameScene(g, platform);
    EXPECT_EQ(g.hud.moneyDisplay.digits[0], 4);
    EXPECT_EQ(g.backdrop.layerY[0][0], layer0 + 2);
    EXPECT_FLOAT_EQ(g.ship.position.x, 320.0f) << "but the ship has no control";
    EXPECT_EQ(g.stats.money, 42);
    EXPECT_EQ(timesPlayed(fake::gameMusic), 0) << "the music waits for the fade to end";
}

// Gives each layer something to draw, so that a test can compare the order of the whole frame. The
// static lists below describe the state set in the constructor and have to change along with it.
class GameSceneLayersTest : public GameSceneTest {
protected:
    GameSceneLayersTest()
    {
        g.ship.afterimageVisible = true;
        g.ship.teleportOrigin = {100.0f, 100.0f};
        // A slot other than the first, so the shot is found only if the drawing looks further into
        // the pool.
        g.playerShots.shots[7] = PlayerShot{320.0f, 600.0f, 16.0f, 24, 24, 12, true, 2, 1};
        g.stats.levelUpTimer = 10;
        g.wave.bannerVisible = true;
        g.wave.waveNumber = 3;
        // Above 60, where the banner has not begun to fade.
        g.wave.spawnDelay = 100;
        EnemySlot& enemy = g.enemySlots[2];
        enemy.alive = true;
        enemy.x = 200.0f;
        enemy.y = 112.0f;
        enemy.shots[0].active = true;
        enemy.shots[0].x = 200.0f;
        enemy.shots[0].y = 300.0f;
        g.slotMachine.spinCredits = 2;
        // Has to come after the wave number is set, or the panel and banner would show digits from
        // before.
        prepareHudNumbers(g);
    }

    // The panel's counters for this state: money 500, level 1, wave 3 of 16,
    // no kills, no damage, score 5000.
    static std::vector<int> counters()
    {
        return {digit(5), digit(0), digit(0), digit(1), digit(3), digit(1), digit(6),
                digit(0), digit(0), digit(5), digit(0), digit(0), digit(0)};
    }
    // An idle machine holding two credits: three standing reels, three lit
    // lamps and two red squares.
    static std::vector<int> reels() { return {fake::slotSheet, fake::slotSheet, fake::slotSheet}; }
    // Kept apart from reels() because these are drawn after the side panel, while the reels come
    // before the banner.
    static std::vector<int> lampsAndCredits()
    {
        return {fake::slotStopLamp, fake::slotStopLamp, fake::slotStopLamp, kBox, kBox};
    }
    // Each of the four layers is drawn twice, once for each of its two scrolling copies.
    static std::vector<int> backdrop()
    {
        const int b = fake::gameBackground0;
        return {b, b, b + 1, b + 1, b + 2, b + 2, b + 3, b + 3};
    }
    // The enemy, its health bar and its one flying shot.
    static std::vector<int> enemyLayer()
    {
        return {fake::enemySprite0, fake::enemyHpBar, kBox, fake::enemyBullet0};
    }
};

// Flattens the groups in order. A brace with one handle, such as {fake::playerShip}, becomes a
// vector holding that handle, not one of that size.
std::vector<int> joined(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST_F(GameSceneLayersTest, DrawsTheLayersBackToFront)
{
    drawGameScene(g, platform);
    const std::vector<int> expected =
        joined({backdrop(),
                {fake::playerShip},  // the afterimage
                enemyLayer(),
                {fake::playerShip, fake::playerBullet0 + 1, fake::levelUpLogo},
                reels(),
                {fake::waveLogo, fake::waveDigit0 + 3, fake::gameUi, kBox, kBox},
                counters(),
                {fake::bulletSlotCursor},
                lampsAndCredits()});
    EXPECT_EQ(tags(), expected);
    const auto drawn = imagesDrawn();
    // The afterimage and the ship share a handle, so the colour tells them apart. Boxes are not in
    // this list: eight backdrop pictures take 0 to 7, the afterimage 8, the enemy's three pictures
    // 9 to 11, the ship 12.
    EXPECT_EQ(drawn[8].colour, g.ship.afterimageColour) << "the afterimage comes first";
    EXPECT_EQ(drawn[12].handle, fake::playerShip);
    EXPECT_EQ(drawn[12].colour, 0xffffffffu);
}

TEST_F(GameSceneLayersTest, ACutsceneHidesTheEnemyLayerAndTheLevelUpLogo)
{
    g.boss.cutscene = true;
    drawGameScene(g, platform);
    const std::vector<int> expected =
        joined({backdrop(),
                {fake::playerShip, fake::playerShip, fake::playerBullet0 + 1},
                reels(),
                {fake::waveLogo, fake::waveDigit0 + 3, fake::gameUi, kBox, kBox},
                counters(),
                {fake::bulletSlotCursor},
                lampsAndCredits()});
    EXPECT_EQ(tags(), expected);
}

TEST_F(GameSceneLayersTest, DeathVeilsEverythingLast)
{
    g.stats.alive = false;
    g.stats.hitTimer = 200;
    drawGameScene(g, platform);
    const std::vector<int> expected =
        joined({backdrop(),
                {fake::playerShip},  // the afterimage; the dead ship itself is not drawn
                enemyLayer(),
                {fake::playerBullet0 + 1, fake::levelUpLogo},
                reels(),
                {fake::waveLogo, fake::waveDigit0 + 3, fake::gameUi, kBox, kBox},
                counters(),
                {fake::bulletSlotCursor},
                lampsAndCredits(),
                {kBox, fake::explosionSmall0}});
    EXPECT_EQ(tags(), expected);
    // The last box is the veil; the explosion drawn after it is a picture and so not in this list.
    EXPECT_EQ(boxes().back().colour, 0x00000077u);
}

struct BannerCase {
    int spawnDelay;
    std::uint32_t colour;
};

void PrintTo(const BannerCase& c, std::ostream* os)
{
    *os << "delay " << c.spawnDelay;
}

class WaveBannerFadeTest : public GameSceneTest,
                           public ::testing::WithParamInterface<BannerCase> {};

TEST_P(WaveBannerFadeTest, IsOpaqueThenFadesOverTheLastSixtyFrames)
{
    g.wave.bannerVisible = true;
    g.wave.waveNumber = 7;
    g.wave.spawnDelay = GetParam().spawnDelay;
    prepareHudNumbers(g);
    drawWaveBanner(g, platform);
    const auto drawn = imagesDrawn();
    // Wave 7 has one digit, so there are two pictures: the logo and the digit, which fade alike.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].colour, GetParam().colour);
    EXPECT_EQ(drawn[1].colour, GetParam().colour);
}

// The fade is in the lowest byte of the colour: spawnDelay * 255 / 60, cut down, and full from 60
// up. A delay of 59 gives 250 (0xfa), 30 gives 127 (0x7f) and 1 gives 4.
INSTANTIATE_TEST_SUITE_P(Fade, WaveBannerFadeTest,
                         ::testing::Values(BannerCase{120, 0xffffffff}, BannerCase{61, 0xffffffff},
                                           BannerCase{60, 0xffffffff}, BannerCase{59, 0xfffffffa},
                                           BannerCase{30, 0xffffff7f}, BannerCase{1, 0xffffff04},
                                           BannerCase{0, 0xffffff00}));

TEST_F(GameSceneTest, WaveBannerPlacesTheNumberOrTheFinalPicture)
{
    g.wave.bannerVisible = true;
    g.wave.spawnDelay = 120;
    // One digit stands at x 248; two stand 56 to either side of that, at 192 and 304. Wave 16 has
    // a single picture in place of its digits.
    const struct {
        int wave;
        std::vector<Placed> expected;
    } cases[] = {
        {1, {{fake::waveLogo, 108, 184}, {fake::waveDigit0 + 1, 248, 288}}},
        {12,
         {{fake::waveLogo, 108, 184},
          {fake::waveDigit0 + 1, 192, 288},
          {fake::waveDigit0 + 2, 304, 288}}},
        {15,
         {{fake::waveLogo, 108, 184},
          {fake::waveDigit0 + 1, 192, 288},
          {fake::waveDigit0 + 5, 304, 288}}},
        {16, {{fake::waveLogo, 108, 184}, {fake::waveFinal, 72, 280}}},
    };
    for (const auto& c : cases) {
        g.wave.waveNumber = c.wave;
        // The digits are worked out again for each wave, before the banner is drawn.
        prepareHudNumbers(g);
        platform.clearCalls();
        drawWaveBanner(g, platform);
        std::vector<Placed> drawn;
        for (const LoggedCall& call : imagesDrawn()) {
            drawn.push_back({call.handle, call.x, call.y});
        }
        EXPECT_EQ(drawn, c.expected) << "wave " << c.wave;
    }
    // Wave 16 still shows 16 of 16 in the panel.
    EXPECT_EQ(g.hud.waveDisplay.digitCount, 2);
    EXPECT_EQ(g.hud.waveDisplay.digits[1], 6);

    // The wave number and delay are still set, so the flag alone hides the banner.
    g.wave.bannerVisible = false;
    platform.clearCalls();
    drawWaveBanner(g, platform);
    EXPECT_TRUE(platform.calls().empty());
}

TEST_F(GameSceneTest, BackdropLayersLeapfrogAndAreDrawnInOrder)
{
    // The layers move 2, 4, 6 and 8 a frame. After 119 frames the fastest has moved 952, one step
    // short of wrapping, and its second copy has gone from -960 to -8.
    for (int frame = 0; frame < 119; ++frame) {
        scrollGameBackdrop(g.backdrop);
    }
    EXPECT_EQ(g.backdrop.layerY[3][0], 952);
    EXPECT_EQ(g.backdrop.layerY[3][1], -8);
    scrollGameBackdrop(g.backdrop);  // 960 reached: that copy goes back on top
    // The wrapped copy lands 960 above the other, which is now at 0, so the pair keeps its
    // spacing.
    EXPECT_EQ(g.backdrop.layerY[3][0], -960);
    EXPECT_EQ(g.backdrop.layerY[3][1], 0);
    EXPECT_EQ(g.backdrop.layerY[0][0], 240);
    EXPECT_EQ(g.backdrop.layerY[0][1], -720);

    drawGameBackdrop(g, platform);
    std::vector<Placed> drawn;
    for (const LoggedCall& call : imagesDrawn()) {
        drawn.push_back({call.handle, call.x, call.y});
    }
    const int b = fake::gameBackground0;
    // After 120 frames the middle layers have moved 480 and 720. Copy 0 is drawn before copy 1
    // even where it now lies above it.
    const std::vector<Placed> expected = {{b, 64, 240},      {b, 64, -720},    {b + 1, 64, 480},
                                          {b + 1, 64, -480}, {b + 2, 64, 720}, {b + 2, 64, -240},
                                          {b + 3, 64, -960}, {b + 3, 64, 0}};
    EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace varkelo::test
