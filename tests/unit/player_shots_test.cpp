/*
 * Checks the player's shots from choosing a kind and paying for it through flight to drawing. A
 * control frame first handles the kind keys and then firing, which needs a finished cooldown, a
 * free slot and enough money, and which changes nothing when one of these is lacking. A fired shot
 * copies the ship's position and gets its damage from the current level, so later changes to
 * either do not reach it. Moving is a separate step, and shots therefore stay in their slots in
 * the tests that do not call it.
 */
#include "app/Scenes.h"
#include "player/Shots.h"
#include "player_support.h"

namespace varkelo::test {
namespace {

class ShotsTest : public GameFixture {
protected:
    // One frame of the kind keys and firing with the given keys held.
    void control(std::initializer_list<int> keys = {})
    {
        press(keys);
        updateShotControls(g, platform);
    }
    // Counts flags over the whole array, since freed slots can leave gaps between flying shots.
    int activeShots() const
    {
        int count = 0;
        for (const PlayerShot& shot : g.playerShots.shots) {
            count += shot.active ? 1 : 0;
        }
        return count;
    }
    PlayerShots& shots = g.playerShots;
};

struct KindCase {
    const char* name;
    std::vector<int> keys;
    int kind;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShotKindKeyTest : public ShotsTest, public ::testing::WithParamInterface<KindCase> {};

// The priority belongs to the keys and not to the order in which a case lists them: with 3 and 2
// both fresh, 2 wins and kind 1 is selected.
TEST_P(ShotKindKeyTest, FirstFreshKindKeyInTheOrderOneTwoThreeWins)
{
    // Starting from kind 2 makes "threeAgain" choose what is already selected, which still plays
    // the sound.
    shots.selectedKind = 2;
    press({});
    for (const int key : GetParam().keys) {
        g.keys.current[key] = 1;
    }
    updateShotControls(g, platform);
    EXPECT_EQ(shots.selectedKind, GetParam().kind);
    // One sound per frame, even if three kind keys go down together.
    EXPECT_EQ(timesPlayed(fake::bulletChangeSound), 1);
    EXPECT_EQ(g.effectVoice, lastVoiceOf(fake::bulletChangeSound));
}

INSTANTIATE_TEST_SUITE_P(Keys, ShotKindKeyTest,
                         ::testing::Values(KindCase{"one", {kKey1}, 0}, KindCase{"two", {kKey2}, 1},
                                           KindCase{"threeAgain", {kKey3}, 2},
                                           KindCase{"twoAndThree", {kKey3, kKey2}, 1},
                                           KindCase{"allThree", {kKey3, kKey2, kKey1}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sound is played for the first press of 2 and for the press of 3. The held 2 comes earlier in
// the key order but does not keep the fresh 3 from being seen.
TEST_F(ShotsTest, AHeldKindKeyDoesNothingMore)
{
    control({kKey2});
    control({kKey2});
    control({kKey2, kKey3});  // 2 is held, 3 is fresh
    EXPECT_EQ(shots.selectedKind, 2);
    EXPECT_EQ(timesPlayed(fake::bulletChangeSound), 2);
}

// A shot sets the cooldown to 3, the next three frames count it down and the fourth fires again.
// At 100 a shot, the starting 500 is used up in frame 16, so frame 20 finds the cooldown over but
// no money.
TEST_F(ShotsTest, HeldSpaceWithLargeShotsAndFiveHundredMoneyFiresFiveTimes)
{
    std::vector<int> firedOn;
    for (int frame = 0; frame < 30; ++frame) {
        // The log is not cleared between frames, so a shot shows as a rise in the count.
        const int before = timesPlayed(fake::playerShotSound);
        if (frame == 0) {
            control({kKey3, kKeySpace});  // the kind key counts before the firing
        } else {
            control({kKeySpace});
        }
        if (timesPlayed(fake::playerShotSound) > before) {
            firedOn.push_back(frame);
        }
    }
    EXPECT_EQ(firedOn, (std::vector<int>{0, 4, 8, 12, 16}));
    EXPECT_EQ(g.stats.money, 0);
    // Nothing moves the shots in this test, so all five are still in the slots they were given.
    EXPECT_EQ(activeShots(), 5);
    EXPECT_EQ(shots.fireCooldown, 0) << "no cooldown for a shot the money did not cover";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shots.shots[i].kind, 2);
    }

    // The list begins with the sound of the kind key, which is why the shot is taken from the
    // back.
    const auto plays = callsOf(LoggedCall::Op::PlaySound);
    const LoggedCall& shotSound = plays.back();
    EXPECT_EQ(shotSound.handle, fake::playerShotSound);
    EXPECT_FALSE(shotSound.loop);
    EXPECT_FLOAT_EQ(shotSound.volume, 0.5f);
    EXPECT_EQ(g.effectVoice, shotSound.voice);
}

struct CostCase {
    const char* name;
    int kind;
    int money;
    bool fires;
    int moneyAfter;
};

void PrintTo(const CostCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShotCostTest : public ShotsTest, public ::testing::WithParamInterface<CostCase> {};

// The kinds 0, 1 and 2 cost 1, 10 and 100. Having exactly the price is enough, and one less leaves
// the money as it was: 9 stays 9 for a medium shot.
TEST_P(ShotCostTest, PaysBeforeFiringAndFiresNothingUnpaid)
{
    const CostCase& c = GetParam();
    shots.selectedKind = c.kind;
    g.stats.money = c.money;
    control({kKeySpace});
    EXPECT_EQ(g.stats.money, c.moneyAfter);
    EXPECT_EQ(activeShots(), c.fires ? 1 : 0);
    // The count is still 3 at the end of the firing frame, so the countdown starts with the next
    // one.
    EXPECT_EQ(shots.fireCooldown, c.fires ? 3 : 0);
    EXPECT_EQ(timesPlayed(fake::playerShotSound), c.fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Costs, ShotCostTest,
                         ::testing::Values(CostCase{"smallExact", 0, 1, true, 0},
                                           CostCase{"smallBroke", 0, 0, false, 0},
                                           CostCase{"mediumExact", 1, 10, true, 0},
                                           CostCase{"mediumShort", 1, 9, false, 9},
                                           CostCase{"largeExact", 2, 100, true, 0},
                                           CostCase{"largeShort", 2, 99, false, 99},
                                           CostCase{"largeRich", 2, 1234, true, 1134}),
                         [](const auto& info) { return std::string(info.param.name); });

// Firing goes by the key being down and not by a fresh press, so Space can stay held through the
// frames without money. The kind selected after the reset costs 1, which the single coin covers.
TEST_F(ShotsTest, WithNoMoneySpaceDoesNothingUntilMoneyComes)
{
    g.stats.money = 0;
    for (int frame = 0; frame < 10; ++frame) {
        control({kKeySpace});
    }
    EXPECT_EQ(activeShots(), 0);
    EXPECT_EQ(shots.fireCooldown, 0);
    EXPECT_TRUE(callsOf(LoggedCall::Op::PlaySound).empty());

    g.stats.money = 1;  // a reward comes in: the held Space fires at once
    control({kKeySpace});
    EXPECT_EQ(activeShots(), 1);
    EXPECT_EQ(g.stats.money, 0);
}

// Damage is the level times 1, 2 or 4 by kind: 3, 6 and 12 at level 3, and 2 * 5 = 10 for a medium
// shot at level 5.
TEST_F(ShotsTest, ShotsTakeTheirKindAndTheDamageOfTheLevelAtFiring)
{
    g.stats.level = 3;
    g.stats.money = 1000;
    g.ship.position = {123.5f, 456.25f};
    const float speeds[3] = {12, 16, 20};
    const float sizes[3] = {16, 24, 32};
    const float radii[3] = {8, 12, 16};
    for (int kind = 0; kind < 3; ++kind) {
        shots.selectedKind = kind;
        // The shot before has left a cooldown of 3, which would block this one.
        shots.fireCooldown = 0;
        control({kKeySpace});
        // Slots are filled from the front and none is freed here, so the shot of each kind lands
        // in the slot of the same number.
        const PlayerShot& shot = shots.shots[kind];
        ASSERT_TRUE(shot.active);
        EXPECT_EQ(shot.kind, kind);
        EXPECT_FLOAT_EQ(shot.x, 123.5f);
        EXPECT_FLOAT_EQ(shot.y, 456.25f);
        EXPECT_FLOAT_EQ(shot.speed, speeds[kind]);
        EXPECT_FLOAT_EQ(shot.width, sizes[kind]);
        EXPECT_FLOAT_EQ(shot.height, sizes[kind]);
        EXPECT_FLOAT_EQ(shot.radius, radii[kind]);
    }
    EXPECT_EQ(shots.shots[0].damage, 3);
    EXPECT_EQ(shots.shots[1].damage, 6);  // Medium at level 3
    EXPECT_EQ(shots.shots[2].damage, 12);
    // One shot of each kind: 1 + 10 + 100 = 111.
    EXPECT_EQ(g.stats.money, 1000 - 111);

    // A later level changes later shots only.
    g.stats.level = 5;
    shots.selectedKind = 1;
    shots.fireCooldown = 0;
    control({kKeySpace});
    EXPECT_EQ(shots.shots[1].damage, 6);
    EXPECT_EQ(shots.shots[3].damage, 10);
}

TEST_F(ShotsTest, FillsTheFirstFreeSlotAndNothingWhenAllFly)
{
    shots.shots[0].active = true;
    shots.shots[2].active = true;
    control({kKeySpace});
    EXPECT_TRUE(shots.shots[1].active);
    EXPECT_FALSE(shots.shots[3].active);

    for (PlayerShot& shot : shots.shots) {
        shot.active = true;
    }
    // With the cooldown cleared and money left, the full array is the only reason for not firing.
    shots.fireCooldown = 0;
    const int money = g.stats.money;
    platform.clearCalls();
    control({kKeySpace});
    EXPECT_EQ(g.stats.money, money);
    EXPECT_EQ(shots.fireCooldown, 0);
    EXPECT_TRUE(callsOf(LoggedCall::Op::PlaySound).empty());
}

// A small shot climbs 12 pixels per move. After 73 moves it is at 880 - 876 = 4 and still flying;
// the 74th takes it to -8, above the window, and frees the slot.
TEST_F(ShotsTest, ASmallShotFromTheBottomIsFreedAfterSeventyFourMoves)
{
    g.ship.position = {300.0f, 880.0f};
    control({kKeySpace});
    const PlayerShot& shot = shots.shots[0];
    for (int move = 1; move <= 73; ++move) {
        moveShots(shots);
    }
    EXPECT_TRUE(shot.active);
    EXPECT_FLOAT_EQ(shot.y, 4.0f);
    EXPECT_FLOAT_EQ(shot.x, 300.0f);
    moveShots(shots);
    EXPECT_FALSE(shot.active);
}

TEST_F(ShotsTest, MovesOnlyFlyingShots)
{
    // The values are x, y, speed, width, height, radius, active, damage and kind, in the order of
    // the fields.
    shots.shots[0] = PlayerShot{0.0f, 0.0f, 20.0f, 32, 32, 16, true, 4, 2};
    shots.shots[0].y = 500.0f;
    shots.shots[1].y = 500.0f;  // inactive
    moveShots(shots);
    EXPECT_FLOAT_EQ(shots.shots[0].y, 480.0f);
    EXPECT_FLOAT_EQ(shots.shots[1].y, 500.0f);
    shots.shots[0].y = 0.0f;
    moveShots(shots);
    EXPECT_FALSE(shots.shots[0].active) << "gone once it is above the top of the window";
}

TEST_F(ShotsTest, AShotStartsWhereThisFramesTeleportLeftTheShip)
{
    // A whole game frame: steering and teleport, then firing, then the move.
    press({kKeyD, kKeyLeftShift, kKeySpace});
    // The order within the scene decides the result: firing before the steering would start the
    // shot at x = 320 instead of 385.
    runGameScene(g, platform);
    const PlayerShot& shot = shots.shots[0];
    ASSERT_TRUE(shot.active);
    EXPECT_FLOAT_EQ(shot.x, g.ship.position.x);
    EXPECT_FLOAT_EQ(shot.x, 320.0f + 1.0f + 64.0f);
    EXPECT_FLOAT_EQ(shot.y, 640.0f - 12.0f) << "moved once in the frame it was fired";
}

// The corner is the position less half the picture's size, with the fraction dropped: 100.7 - 8
// gives 92 for kind 0, and 50.5 - 16 gives 34 for kind 2. Empty slots are skipped and the pictures
// come in slot order.
TEST_F(ShotsTest, DrawsFlyingShotsCentredWithTheirKindsPicture)
{
    shots.shots[3].active = true;
    shots.shots[3].kind = 0;
    shots.shots[3].x = 100.7f;
    shots.shots[3].y = 200.2f;
    shots.shots[5] = PlayerShot{300.0f, 50.5f, 20.0f, 32, 32, 16, true, 4, 2};
    drawShots(g, platform);
    const auto drawn = imagesDrawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].handle, fake::playerBullet0);
    EXPECT_EQ(drawn[0].x, 92);
    EXPECT_EQ(drawn[0].y, 192);
    // The pictures of the three kinds have consecutive handles, so the kind is added to the first.
    EXPECT_EQ(drawn[1].handle, fake::playerBullet0 + 2);
    EXPECT_EQ(drawn[1].x, 284);
    EXPECT_EQ(drawn[1].y, 34);
    EXPECT_EQ(drawn[1].colour, 0xffffffffu);
}

// The places are 40 pixels apart: 748, 788 and 828.
TEST_F(ShotsTest, CursorMarksTheSelectedKind)
{
    for (int kind = 0; kind < 3; ++kind) {
        shots.selectedKind = kind;
        // Without this the pictures of the earlier kinds would still be counted.
        platform.clearCalls();
        drawKindCursor(g, platform);
        const auto drawn = imagesDrawn();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].handle, fake::bulletSlotCursor);
        EXPECT_EQ(drawn[0].x, 748 + 40 * kind);
        EXPECT_EQ(drawn[0].y, 348);
    }
}

}  // namespace
}  // namespace varkelo::test
