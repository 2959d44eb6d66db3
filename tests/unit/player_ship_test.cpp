/*
 * Steers the ship frame by frame and checks movement, edge clamping, teleporting, the afterimage
 * and drawing against exact numbers. The fixture advances the key state before an update, so
 * whether a shift counts as freshly pressed depends on the frame before. Within a frame steering
 * comes first and the jump starts from the steered position. The cooldown set by a jump then
 * drives both the fade of the afterimage and the blinking of the ship. Drawing is checked through
 * the platform's call log, which is cleared first where earlier frames have run.
 */
#include <set>

#include "player/Ship.h"
#include "player_support.h"

namespace varkelo::test {
namespace {

class ShipTest : public GameFixture {
protected:
    // One frame of steering with the given keys held.
    void fly(std::initializer_list<int> keys = {})
    {
        // This also turns the last frame's keys into the previous ones, so a key named in two
        // calls in a row counts as held the second time, not as freshly pressed.
        press(keys);
        updateShip(g, platform);
    }
    PlayerShip& ship = g.ship;
};

TEST_F(ShipTest, KeepsTheGameMusicPlayingAndStartsItBeforeAnythingElse)
{
    fly();
    ASSERT_EQ(timesPlayed(fake::gameMusic), 1);
    const VoiceHandle music = g.musicVoice;
    EXPECT_EQ(music, lastVoiceOf(fake::gameMusic));
    // Taken by value, because the vector it comes from is gone after this statement. The count
    // asserted above guarantees that there is an element to take.
    const auto first = callsOf(LoggedCall::Op::PlaySound).front();
    EXPECT_TRUE(first.loop);
    EXPECT_FLOAT_EQ(first.volume, 1.0f);

    fly();
    EXPECT_EQ(timesPlayed(fake::gameMusic), 1) << "a playing music is left alone";

    // Stopped music comes back in the next frame, ahead of that frame's
    // teleport sound.
    platform.stopVoice(music);
    // Drops the first start of the music from the log, so that plays[0] and plays[1] below belong
    // to this frame.
    platform.clearCalls();
    fly({kKeyD, kKeyLeftShift});
    const auto plays = callsOf(LoggedCall::Op::PlaySound);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].handle, fake::gameMusic);
    EXPECT_EQ(plays[1].handle, fake::teleportSound);
    EXPECT_NE(g.musicVoice, music);
    EXPECT_EQ(g.musicVoice, plays[0].voice);
    EXPECT_EQ(g.effectVoice, plays[1].voice);
}

// A held key adds 1 per frame to the speed of its axis, up to 8, and the position moves by the
// speed after that change. Ten frames cover 1 + 2 + ... + 8 + 8 + 8 = 52 pixels on each axis, from
// (320, 640) to (372, 588). A diagonal is not slowed down: both axes reach the full 8.
TEST_F(ShipTest, AcceleratesToTheTopSpeedOnBothAxes)
{
    float expectedX = 320.0f;
    float expectedY = 640.0f;
    for (int frame = 1; frame <= 10; ++frame) {
        fly({kKeyD, kKeyW});
        const float speed = frame < 8 ? static_cast<float>(frame) : 8.0f;
        expectedX += speed;
        expectedY -= speed;
        EXPECT_FLOAT_EQ(ship.velocity.x, speed) << "frame " << frame;
        EXPECT_FLOAT_EQ(ship.velocity.y, -speed) << "frame " << frame;
        EXPECT_FLOAT_EQ(ship.position.x, expectedX) << "frame " << frame;
        EXPECT_FLOAT_EQ(ship.position.y, expectedY) << "frame " << frame;
    }
    EXPECT_EQ(ship.inputX, 1);
    EXPECT_EQ(ship.inputY, -1);
}

TEST_F(ShipTest, CoastsToAStopInSixteenHalfSteps)
{
    ship.velocity = {8.0f, -8.0f};
    ship.position = {200.0f, 500.0f};
    int frames = 0;
    // Comparing with exactly zero works because multiples of 0.5 have no rounding error in a
    // float. The limit of 100 frames ends the loop if the ship never stops.
    while (ship.velocity.x != 0.0f && frames < 100) {
        fly();
        ++frames;
        EXPECT_FLOAT_EQ(ship.velocity.x, 8.0f - 0.5f * static_cast<float>(frames));
        EXPECT_FLOAT_EQ(ship.velocity.y, -ship.velocity.x);
    }
    EXPECT_EQ(frames, 16);
    EXPECT_FLOAT_EQ(ship.velocity.y, 0.0f);
    // 7.5 + 7 + ... + 0.5 + 0 = 60 pixels of coasting.
    EXPECT_FLOAT_EQ(ship.position.x, 260.0f);
    EXPECT_FLOAT_EQ(ship.position.y, 440.0f);
}

// Speeding up goes in steps of 1 and coasting in steps of 0.5, so the sum can pass the top speed
// and has to be cut: 8 - 0.5 + 1 = 8.5 becomes 8.
TEST_F(ShipTest, PressingAgainAtHalfStepSpeedIsCutBackToTheTopSpeed)
{
    ship.velocity = {8.0f, 0.0f};
    fly();  // coast once: 7.5
    ASSERT_FLOAT_EQ(ship.velocity.x, 7.5f);
    const float before = ship.position.x;
    fly({kKeyD});  // 8.5, cut to 8
    EXPECT_FLOAT_EQ(ship.velocity.x, 8.0f);
    EXPECT_FLOAT_EQ(ship.position.x, before + 8.0f);

    // The same on the negative side, where the cut has to work on the size of the speed: -8, -7.5,
    // then -8.5 cut to -8.
    ship.velocity = {0.0f, -8.0f};
    fly();
    fly({kKeyW});
    EXPECT_FLOAT_EQ(ship.velocity.y, -8.0f);
}

TEST_F(ShipTest, OppositeKeysCancelAndTheShipCoasts)
{
    // Opposite signs on the two axes show that coasting moves the speed towards zero, not simply
    // downwards.
    ship.velocity = {-5.0f, 3.0f};
    fly({kKeyA, kKeyD, kKeyW, kKeyS});
    EXPECT_EQ(ship.inputX, 0);
    EXPECT_EQ(ship.inputY, 0);
    EXPECT_FLOAT_EQ(ship.velocity.x, -4.5f);
    EXPECT_FLOAT_EQ(ship.velocity.y, 2.5f);
}

struct EdgeCase {
    const char* name;
    int key;  // held towards the edge, or 0 to coast into it
    Vec2 start;
    Vec2 velocity;
    Vec2 rest;
};

// GoogleTest finds this overload through the namespace of the type and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShipEdgeTest : public ShipTest, public ::testing::WithParamInterface<EdgeCase> {};

// The ship's centre stays within 80 to 560 across and 80 to 880 down. Coasting from y = 100 at
// speed -8 gives 92.5, 85.5 and then 79, which is set to 80 with the speed dropped to zero.
TEST_P(ShipEdgeTest, StopsExactlyAtTheBoundWithoutOvershoot)
{
    const EdgeCase& c = GetParam();
    ship.position = c.start;
    ship.velocity = c.velocity;
    // Forty frames are enough for the longest way, holdTop: 220 pixels take 8 frames of speeding
    // up (36 pixels) and 23 more at 8. The frames left over show that a key still held at the
    // bound does not push the ship past it.
    for (int frame = 0; frame < 40; ++frame) {
        if (c.key != 0) {
            fly({c.key});
        } else {
            fly();
        }
        // Checked in every frame, as an overshoot that a later frame corrects would not show in
        // the resting position.
        ASSERT_GE(ship.position.x, 80.0f);
        ASSERT_LE(ship.position.x, 560.0f);
        ASSERT_GE(ship.position.y, 80.0f);
        ASSERT_LE(ship.position.y, 880.0f);
        // Arriving at a bound stops that axis in the same frame.
        if (ship.position.x == 80.0f || ship.position.x == 560.0f) {
            ASSERT_FLOAT_EQ(ship.velocity.x, 0.0f) << "frame " << frame;
        }
        if (ship.position.y == 80.0f || ship.position.y == 880.0f) {
            ASSERT_FLOAT_EQ(ship.velocity.y, 0.0f) << "frame " << frame;
        }
    }
    EXPECT_FLOAT_EQ(ship.position.x, c.rest.x);
    EXPECT_FLOAT_EQ(ship.position.y, c.rest.y);
    EXPECT_FLOAT_EQ(ship.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(ship.velocity.y, 0.0f);
}

// The last argument names each test after its case, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Edges, ShipEdgeTest,
    ::testing::Values(EdgeCase{"coastTop", 0, {300, 100}, {0, -8}, {300, 80}},
                      EdgeCase{"coastBottom", 0, {300, 860}, {0, 8}, {300, 880}},
                      EdgeCase{"coastLeft", 0, {100, 300}, {-8, 0}, {80, 300}},
                      EdgeCase{"coastRight", 0, {540, 300}, {8, 0}, {560, 300}},
                      EdgeCase{"holdTop", kKeyW, {300, 300}, {0, 0}, {300, 80}},
                      // 96 - 8 - 8 lands exactly on the bound
                      EdgeCase{"exactTop", kKeyW, {300, 96}, {0, -8}, {300, 80}},
                      EdgeCase{"exactRight", kKeyD, {544, 300}, {8, 0}, {560, 300}},
                      EdgeCase{"holdBottom", kKeyS, {300, 700}, {0, 0}, {300, 880}},
                      EdgeCase{"holdLeft", kKeyA, {250, 300}, {0, 0}, {80, 300}},
                      EdgeCase{"holdRight", kKeyD, {400, 300}, {0, 0}, {560, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both presses are fresh, since the second uses the other shift key. Without a direction neither
// of them starts a cooldown, so the failed attempt costs the player nothing.
TEST_F(ShipTest, TeleportNeedsADirection)
{
    fly({kKeyLeftShift});
    fly({kKeyRightShift});
    EXPECT_EQ(ship.teleportCooldown, 0);
    EXPECT_FALSE(ship.afterimageVisible);
    EXPECT_EQ(timesPlayed(fake::teleportSound), 0);
    EXPECT_FLOAT_EQ(ship.position.x, 320.0f);
    EXPECT_FLOAT_EQ(ship.position.y, 640.0f);
}

struct JumpCase {
    const char* name;
    // A vector owns its elements, so the keys outlive the expression that builds the case; a
    // stored initializer_list would not keep them alive.
    std::vector<int> keys;
    Vec2 start;
    Vec2 origin;  // after this frame's steering, which comes first
    Vec2 landing;
};

void PrintTo(const JumpCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShipJumpTest : public ShipTest, public ::testing::WithParamInterface<JumpCase> {};

// A jump adds 64 pixels along each held axis to the steered position and then clamps the result.
// For "right" that is 320 + 1 + 64 = 385, for "clampRightPartly" 500 + 1 + 64 = 565, cut to 560.
TEST_P(ShipJumpTest, JumpsAlongEachHeldAxisAndStaysInside)
{
    const JumpCase& c = GetParam();
    ship.position = c.start;
    // press() takes a braced list and not a vector, so it advances the key state with all keys up
    // and the loop sets the case's keys afterwards.
    press({});
    for (const int key : c.keys) {
        g.keys.current[key] = 1;
    }
    updateShip(g, platform);

    EXPECT_FLOAT_EQ(ship.teleportOrigin.x, c.origin.x);
    EXPECT_FLOAT_EQ(ship.teleportOrigin.y, c.origin.y);
    EXPECT_FLOAT_EQ(ship.position.x, c.landing.x);
    EXPECT_FLOAT_EQ(ship.position.y, c.landing.y);
    EXPECT_EQ(ship.teleportCooldown, 30);
    EXPECT_TRUE(ship.afterimageVisible);
    // The lowest byte is the alpha and is zero here; the fade fills it in later.
    EXPECT_EQ(ship.afterimageBaseColour, 0x7fffff00u);
    EXPECT_EQ(timesPlayed(fake::teleportSound), 1) << "one jump, one sound";
    EXPECT_EQ(g.effectVoice, lastVoiceOf(fake::teleportSound));
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, ShipJumpTest,
    ::testing::Values(
        JumpCase{"right", {kKeyD, kKeyLeftShift}, {320, 640}, {321, 640}, {385, 640}},
        JumpCase{
            "upLeftDiagonal", {kKeyW, kKeyA, kKeyRightShift}, {320, 640}, {319, 639}, {255, 575}},
        JumpCase{"bothShiftsOneJump",
                 {kKeyS, kKeyLeftShift, kKeyRightShift},
                 {320, 640},
                 {320, 641},
                 {320, 705}},
        // At the edges the jump is clamped back inside, and still counts.
        JumpCase{"clampRight", {kKeyD, kKeyLeftShift}, {560, 300}, {560, 300}, {560, 300}},
        JumpCase{"clampRightPartly", {kKeyD, kKeyLeftShift}, {500, 300}, {501, 300}, {560, 300}},
        JumpCase{"clampLeftPartly", {kKeyA, kKeyLeftShift}, {138, 300}, {137, 300}, {80, 300}},
        JumpCase{"clampTop", {kKeyW, kKeyLeftShift}, {300, 100}, {300, 99}, {300, 80}},
        JumpCase{
            "clampBottomLeft", {kKeyS, kKeyA, kKeyLeftShift}, {90, 850}, {89, 851}, {80, 880}}),
    [](const auto& info) { return std::string(info.param.name); });

// The 64 pixels are added to the position alone. The speed gets its usual step from 5 to 6 and
// does not take part in the jump.
TEST_F(ShipTest, TeleportKeepsTheVelocity)
{
    ship.velocity = {5.0f, 0.0f};
    fly({kKeyD, kKeyLeftShift});
    EXPECT_FLOAT_EQ(ship.velocity.x, 6.0f);
    EXPECT_FLOAT_EQ(ship.position.x, 320.0f + 6.0f + 64.0f);
}

TEST_F(ShipTest, HeldShiftDoesNotRepeatAndPressesDuringTheCooldownAreLost)
{
    fly({kKeyD, kKeyLeftShift});
    for (int frame = 0; frame < 40; ++frame) {
        fly({kKeyD, kKeyLeftShift});  // held on, far past the cooldown
    }
    EXPECT_EQ(timesPlayed(fake::teleportSound), 1);

    // One frame without the shift is what makes the next press fresh.
    fly({kKeyD});
    fly({kKeyD, kKeyLeftShift});  // released and pressed again: a new jump
    EXPECT_EQ(timesPlayed(fake::teleportSound), 2);

    // Pressed during the cooldown: lost, not kept for later.
    fly({kKeyD});
    // The right shift was up until now, so this press is fresh and it is the cooldown alone that
    // rejects it.
    fly({kKeyD, kKeyRightShift});
    for (int frame = 0; frame < 40; ++frame) {
        fly({kKeyD});
    }
    EXPECT_EQ(timesPlayed(fake::teleportSound), 2);
    EXPECT_EQ(ship.teleportCooldown, 0);
}

// The jump sets the count to 30 and the next 30 frames bring it down to 0. The frame that reaches
// 0 does not jump yet, so the next jump falls in frame 31, then in 62.
TEST_F(ShipTest, NextJumpComesAtTheEarliestThirtyOneFramesLater)
{
    std::vector<int> jumpFrames;
    for (int frame = 0; frame < 70; ++frame) {
        press({kKeyS, kKeyLeftShift});
        // Has to stand between press() and the update: press() has just marked the shift as held
        // since the last frame.
        g.keys.previous[kKeyLeftShift] = 0;  // a fresh press in every frame
        updateShip(g, platform);
        ship.position.y = 640.0f;  // keep away from the bottom
        if (timesPlayed(fake::teleportSound) > static_cast<int>(jumpFrames.size())) {
            jumpFrames.push_back(frame);
        }
    }
    EXPECT_EQ(jumpFrames, (std::vector<int>{0, 31, 62}));
}

TEST_F(ShipTest, AfterimageFadesFrom122DownTo4AndVanishes)
{
    // A known starting colour, so that the check after the jump can tell an untouched value from a
    // newly computed one.
    ship.afterimageColour = 0x7fffff00;
    fly({kKeyA, kKeyLeftShift});
    EXPECT_EQ(ship.afterimageColour, 0x7fffff00u) << "the jump frame keeps the old colour";

    std::vector<std::uint32_t> alphas;
    while (ship.afterimageVisible && alphas.size() < 40) {
        fly({kKeyA});
        alphas.push_back(ship.afterimageColour & 0xffu);
        EXPECT_EQ(ship.afterimageColour & 0xffffff00u, 0x7fffff00u);
    }
    ASSERT_EQ(alphas.size(), 30u);
    EXPECT_EQ(alphas[0], 122u);
    EXPECT_EQ(alphas[1], 118u);
    EXPECT_EQ(alphas[28], 4u);
    EXPECT_EQ(alphas[29], 0u) << "the frame the cooldown ends";
    // With i = 0 the count is 29 and 127 * 29 / 30 = 122.77 gives 122; with i = 28 it is 1 and
    // 4.23 gives 4. The last entry is checked on its own above.
    for (std::size_t i = 0; i + 1 < alphas.size(); ++i) {
        // floor(127 * count / 30) with the count falling from 29
        EXPECT_EQ(alphas[i], static_cast<std::uint32_t>(127 * (29 - static_cast<int>(i)) / 30));
    }
}

TEST_F(ShipTest, AfterimageIsDrawnCentredOnTheJumpOrigin)
{
    ship.position = {200.7f, 300.2f};
    fly({kKeyW, kKeyLeftShift});
    // A second frame is needed because the fade begins in the frame after the jump; its count of
    // 29 gives the alpha 0x7a, which is 122.
    fly({kKeyW});
    platform.clearCalls();
    drawShipAfterimage(g, platform);
    const auto drawn = imagesDrawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].handle, fake::playerShip);
    EXPECT_EQ(drawn[0].x, 184);  // origin (200.7, 299.2) less half the ship
    EXPECT_EQ(drawn[0].y, 283);
    EXPECT_EQ(drawn[0].colour, 0x7fffff7au);

    // The flag alone decides: the colour still has a visible alpha here, yet nothing may be drawn.
    ship.afterimageVisible = false;
    platform.clearCalls();
    drawShipAfterimage(g, platform);
    EXPECT_TRUE(imagesDrawn().empty());
}

// The ship is hidden on even counts above 10, so the blinking stops before the cooldown does. The
// 31 draws see the counts 30 down to 0, of which 10 are hidden and 21 shown.
TEST_F(ShipTest, BlinksAfterAJumpUntilTheCountReachesTen)
{
    std::set<int> hidden;
    std::set<int> shown;
    fly({kKeyD, kKeyLeftShift});
    for (int frame = 0; frame < 31; ++frame) {
        platform.clearCalls();
        // Drawn before the next update, so that the first look is at the full count of 30.
        drawShip(g, platform);
        (imagesDrawn().empty() ? hidden : shown).insert(ship.teleportCooldown);
        fly({kKeyD});
    }
    EXPECT_EQ(hidden, (std::set<int>{30, 28, 26, 24, 22, 20, 18, 16, 14, 12}));
    EXPECT_EQ(shown.size(), 21u);
    EXPECT_TRUE(shown.count(29) && shown.count(11) && shown.count(10) && shown.count(0));
}

struct HitLook {
    const char* name;
    bool alive;
    bool invulnerable;
    int hitTimer;
    int teleportCooldown;
    bool drawn;
    // These and the colour are not looked at when drawn is false.
    int x, y;
    std::uint32_t colour;
};

void PrintTo(const HitLook& c, std::ostream* os)
{
    *os << c.name;
}

class ShipHitLookTest : public ShipTest, public ::testing::WithParamInterface<HitLook> {};

// The picture's corner is the position less 16, with the fraction dropped: 300.5 - 16 gives 284.
// With the shake it is 300.5 + 6.4 - 16 = 290.9, so 290, and 500.9 - 3.2 - 16 = 481.7, so 481.
TEST_P(ShipHitLookTest, DrawsTheShipForItsState)
{
    const HitLook& c = GetParam();
    ship.position = {300.5f, 500.9f};
    // Set in every case, so the unshaken ones prove that the offset is ignored outside the red
    // phase.
    ship.shake = {6.4f, -3.2f};
    g.stats.alive = c.alive;
    g.stats.invulnerable = c.invulnerable;
    g.stats.hitTimer = c.hitTimer;
    ship.teleportCooldown = c.teleportCooldown;
    drawShip(g, platform);
    const auto drawn = imagesDrawn();
    if (!c.drawn) {
        EXPECT_TRUE(drawn.empty());
        return;
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].handle, fake::playerShip);
    EXPECT_EQ(drawn[0].x, c.x);
    EXPECT_EQ(drawn[0].y, c.y);
    EXPECT_EQ(drawn[0].colour, c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, ShipHitLookTest,
    ::testing::Values(HitLook{"plain", true, false, 60, 0, true, 284, 484, 0xffffffff},
                      // red and shaken during the freeze
                      HitLook{"frozenRed", true, true, 59, 0, true, 290, 481, 0xff0000ff},
                      HitLook{"lastRed", true, true, 45, 0, true, 290, 481, 0xff0000ff},
                      // then blinking on odd timer counts, unshaken
                      HitLook{"blinkOff", true, true, 44, 0, false, 0, 0, 0},
                      HitLook{"blinkOn", true, true, 43, 0, true, 284, 484, 0xffffffff},
                      // the hit blink wins over the teleport blink
                      HitLook{"hitBeatsTeleport", true, true, 43, 20, true, 284, 484, 0xffffffff},
                      HitLook{"teleportHidden", true, false, 60, 20, false, 0, 0, 0},
                      HitLook{"dead", false, true, 280, 0, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varkelo::test
