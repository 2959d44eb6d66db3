// The player's counters at the top of their range: they stop instead of
// wrapping, the score stops with them, the side panel shows the true digits,
// and the level stops where its next threshold would no longer fit.
#include <climits>
#include <cstdint>

#include "app/Scenes.h"
#include "core/Text.h"
#include "player/Progress.h"
#include "player/SlotMachine.h"
#include "player_support.h"

namespace varkelo::test {
namespace {

TEST(CounterLimits, TheScoreStopsAtTheLargestCounterValue)
{
    const struct {
        int money, damage, kills;
        std::int32_t score;
    } cases[] = {
        {250, 40, 10, 9500},
        {214748364, 0, 0, 2147483640},
        {214748365, 0, 0, INT_MAX},  // 10 x money passes the limit
        {0, 21474836, 0, 2147483600},
        {0, 21474837, 0, INT_MAX},
        {0, 0, 7158278, 2147483400},
        {0, 0, 7158279, INT_MAX},
        {214748364, 1, 1, INT_MAX},  // each part fits, the sum does not
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        PlayerStats stats;
        stats.money = c.money;
        stats.damageDealt = c.damage;
        stats.kills = c.kills;
        EXPECT_EQ(score(stats), c.score) << c.money << " " << c.damage << " " << c.kills;
    }
}

class CounterLimitsTest : public GameFixture {};

TEST_F(CounterLimitsTest, ThePanelShowsTheDigitsOfTheLargestValues)
{
    g.scene = SceneId::Game;
    g.wave.spawnDelay = 100000;
    for (const int money : {214748364, 214748365, 429496730, INT_MAX}) {
        g.stats.money = money;
        g.stats.kills = INT_MAX;
        platform.clearCalls();
        runGameScene(g, platform);
        const NumberDisplay& shown = g.hud.scoreDisplay;
        ASSERT_EQ(shown.digitCount, 10) << money;
        std::int64_t value = 0;
        for (int i = 0; i < shown.digitCount; ++i) {
            value = value * 10 + shown.digits[i];
        }
        EXPECT_EQ(value, INT_MAX) << money;
        for (const LoggedCall& call : imagesDrawn()) {
            if (call.y == g.hud.scoreDisplay.y || call.y == g.hud.moneyDisplay.y) {
                EXPECT_GE(call.handle, fake::glyphDigit0) << money;
                EXPECT_LE(call.handle, fake::glyphDigit0 + 9) << money;
            }
        }
    }
}

TEST_F(CounterLimitsTest, NoDigitLookupLeavesTheGlyphTable)
{
    NumberDisplay negative;
    splitDigits(negative, -2147483647 - 1);
    EXPECT_EQ(negative.digitCount, 1);
    EXPECT_EQ(negative.digits[0], 0) << "a negative number shows as 0";

    // A display whose fields were overwritten still draws only digit glyphs,
    // at most ten of them.
    NumberDisplay broken;
    broken.digitCount = 11;
    for (int i = 0; i < 10; ++i) {
        broken.digits[i] = i % 2 == 0 ? -7 : 12;
    }
    for (const NumberDisplay& display : {negative, broken}) {
        platform.clearCalls();
        drawNumber(g, platform, display, Alignment::Right, 880, 864);
        const auto images = imagesDrawn();
        EXPECT_LE(images.size(), 10u);
        for (const LoggedCall& call : images) {
            EXPECT_GE(call.handle, fake::glyphDigit0);
            EXPECT_LE(call.handle, fake::glyphDigit0 + 9);
        }
    }
}

TEST_F(CounterLimitsTest, ASlotPayoutAtTheTopLeavesTheMoneyAtItsLimit)
{
    SlotMachine& machine = g.slotMachine;
    machine.idle = false;
    for (SlotReel& reel : machine.reels) {
        reel.symbol = 6;  // pays 1000
        reel.spinning = false;
    }
    g.stats.money = INT_MAX - 999;
    updateSlotMachine(g, platform);
    EXPECT_TRUE(machine.idle) << "judged";
    EXPECT_EQ(g.stats.money, INT_MAX);
}

TEST_F(CounterLimitsTest, TheLevelStopsWhereTheNextThresholdWouldNotFit)
{
    PlayerStats& stats = g.stats;
    int levelUps = 0;
    for (int frame = 0; frame < 200; ++frame) {
        stats.exp = INT_MAX;  // as much experience as a counter holds
        const int before = stats.level;
        checkLevelUp(g, platform);
        levelUps += stats.level - before;
        ASSERT_GT(stats.expToNext, 0) << "frame " << frame;
        ASSERT_GT(stats.maxHp, 0) << "frame " << frame;
    }
    EXPECT_EQ(stats.level, kLastLevel);
    EXPECT_EQ(levelUps, kLastLevel - 1);
    EXPECT_EQ(stats.expToNext, kLastExpToNext);
    EXPECT_EQ(stats.maxHp, kLastMaxHp);
    EXPECT_EQ(timesPlayed(fake::levelUpSound), kLastLevel - 1);
    // The threshold after the last one would pass 2^31.
    EXPECT_GT(static_cast<double>(static_cast<float>(kLastExpToNext) * 1.5f), INT_MAX);
}

}  // namespace
}  // namespace varkelo::test
