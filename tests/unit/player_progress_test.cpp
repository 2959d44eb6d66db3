/*
 * Checks how hits, death and level-ups change the player's stats, and what the screen and sound
 * show for them. The tests call the game's own functions on a shared game state, then read back
 * the stats and the calls logged by a fake platform. A hit starts a timer: the first part freezes
 * the world and the rest only protects the player, while a fatal hit keeps the freeze and leads
 * through a fade to the game-over scene. Some tests step single functions and others run whole
 * frames, because the frame counts are part of what is promised.
 */
#include <cstdlib>

#include "app/Fade.h"
#include "app/Scenes.h"
#include "player/Progress.h"
#include "player_support.h"

namespace varkelo::test {
namespace {

class ProgressTest : public GameFixture {
protected:
    // An alias of the inherited game state, not a copy, so changes made by the game functions show
    // here at once. The base fixture is constructed first, which makes the binding valid.
    PlayerStats& stats = g.stats;

    // A whole game frame and the fade after it, as the frame loop runs them.
    void gameFrame()
    {
        platform.pumpMessages();
        press({});
        // The scene must run before the fade: the fade's overlay then lies on top of what the
        // scene drew, and the death test relies on that order to find the veil among the logged
        // boxes.
        runGameScene(g, platform);
        updateScreenFade(g, platform);
    }
    int playedInFrame(SoundHandle sound) const
    {
        // Looks at the current frame's calls alone, so a caller can tell in which frame a sound
        // began, which a total over the whole test could not show.
        int count = 0;
        for (const auto& call :
             platform.callsInFrame(platform.frame(), LoggedCall::Op::PlaySound)) {
            count += call.handle == sound ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ProgressTest, AHitForExactlyTheRemainingPointsKills)
{
    // The music has to be playing before the hits, or the check that death stops it would pass
    // without proving anything.
    g.musicVoice = platform.playSound(fake::gameMusic, true, 1.0f);
    takeHit(g, platform, 19);
    EXPECT_TRUE(stats.alive);
    EXPECT_EQ(stats.hp, 1);
    EXPECT_EQ(stats.hitTimer, 60);
    EXPECT_TRUE(platform.isVoicePlaying(g.musicVoice));

    // Cleared by hand so that the later check proves the fatal hit sets the freeze itself and does
    // not just inherit it from the first hit.
    stats.hitFreeze = false;
    takeHit(g, platform, 1);
    EXPECT_FALSE(stats.alive);
    EXPECT_EQ(stats.hp, 0);
    EXPECT_EQ(stats.hitTimer, 300);
    EXPECT_TRUE(stats.hitFreeze);
    EXPECT_TRUE(stats.invulnerable);
    EXPECT_FALSE(platform.isVoicePlaying(g.musicVoice)) << "the music stops at death";
    EXPECT_EQ(timesPlayed(fake::hitSound), 2);
    // The first hit left 1 of 20 and so already gave the low warning. The fatal one must end on
    // the hit sound, with no second warning taking over the effect voice.
    EXPECT_EQ(g.effectVoice, lastVoiceOf(fake::hitSound));

    takeHit(g, platform, 5);  // an overkill leaves the points below 0
    EXPECT_EQ(stats.hp, -5);
}

struct WarningCase {
    const char* name;
    int maxHp;
    int hpLeft;
    bool warns;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct. Failures then show the case name and not a dump of raw bytes.
void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.name;
}

class HpLowWarningTest : public ProgressTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(HpLowWarningTest, SoundsWhenTheBarIsAQuarterFullOrLess)
{
    const WarningCase& c = GetParam();
    stats.maxHp = c.maxHp;
    stats.hp = c.maxHp;
    // The damage is worked back from the points that should remain: 31 - 7 = 24 leaves 7 of 31,
    // about 22.6 percent, which warns, while 8 of 31 is about 25.8 percent and stays silent.
    takeHit(g, platform, c.maxHp - c.hpLeft);
    EXPECT_EQ(timesPlayed(fake::hpLowSound), c.warns ? 1 : 0);
    EXPECT_EQ(stats.hpLowWarned, c.warns);
    if (c.warns) {
        EXPECT_EQ(g.effectVoice, lastVoiceOf(fake::hpLowSound)) << "after the hit sound";
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, HpLowWarningTest,
                         ::testing::Values(WarningCase{"six of twenty", 20, 6, false},
                                           WarningCase{"five of twenty", 20, 5, true},
                                           WarningCase{"one of twenty", 20, 1, true},
                                           WarningCase{"seven of twentyfive", 25, 7, false},
                                           WarningCase{"six of twentyfive", 25, 6, true},
                                           WarningCase{"eight of thirtyone", 31, 8, false},
                                           WarningCase{"seven of thirtyone", 31, 7, true}),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces in parameterized test names, so
                             // "six of twenty" becomes "sixoftwenty". The names must still differ
                             // from each other once the spaces are gone.
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(ProgressTest, WarningSoundsOnceUntilALevelUp)
{
    takeHit(g, platform, 15);  // 5 of 20
    // These hits leave 4 and then 3 points, both under the limit, yet stay silent because the
    // warned flag is already set.
    takeHit(g, platform, 1);
    takeHit(g, platform, 1);
    EXPECT_EQ(timesPlayed(fake::hpLowSound), 1);

    // 500 is exactly the first threshold, so reaching it is enough and it need not be exceeded.
    // The level-up also clears the warned flag, which lets the next low hit sound again.
    stats.exp = 500;
    checkLevelUp(g, platform);
    EXPECT_EQ(stats.hp, 25) << "a level-up refills to the new maximum";
    EXPECT_FALSE(stats.hpLowWarned);
    takeHit(g, platform, 19);  // 6 of 25: 48 pixels
    EXPECT_EQ(timesPlayed(fake::hpLowSound), 2);
}

TEST_F(ProgressTest, AHitFreezesFifteenFramesThenLeavesFortyFiveInvulnerable)
{
    takeHit(g, platform, 3);
    EXPECT_EQ(stats.hp, 17);
    ASSERT_TRUE(stats.hitFreeze);
    int frozen = 0;
    // The cap of 100 ends the loop if the flag never clears, so a broken freeze fails the count
    // below and does not hang the run.
    while (stats.hitFreeze && frozen < 100) {
        updateHitFreeze(g, platform);
        ++frozen;
    }
    EXPECT_EQ(frozen, 15);
    EXPECT_EQ(stats.hitTimer, 45);
    EXPECT_TRUE(stats.invulnerable);

    int guarded = 0;
    while (stats.invulnerable && guarded < 100) {
        // One timer serves both phases: the freeze takes it from 60 to 45, and this function takes
        // over from there down to 0, where the protection ends.
        tickInvulnerability(stats);
        ++guarded;
    }
    EXPECT_EQ(guarded, 45);
    EXPECT_EQ(stats.hitTimer, 0);
}

TEST_F(ProgressTest, TheShipShakesForTenFramesWithTwoRandomDrawsEach)
{
    takeHit(g, platform, 1);
    // Seeded after the hit, so that draws made by the hit itself could not shift the sequence
    // replayed below.
    seedRandom(g.random, 42);
    updateHitFreeze(g, platform);  // hit timer 59: strength 28.8
    const Vec2 shake = g.ship.shake;
    seedRandom(g.random, 42);
    // The remainder less 10 spans -10 to 10, and dividing by 10 gives a factor from -1 to 1. The x
    // draw comes before the y draw; swapping them in the game would break this test.
    const int first = nextRandom(g.random) % 21 - 10;
    const int second = nextRandom(g.random) % 21 - 10;
    EXPECT_FLOAT_EQ(shake.x, static_cast<float>(first) / 10.0f * 28.8f);
    EXPECT_FLOAT_EQ(shake.y, static_cast<float>(second) / 10.0f * 28.8f);

    for (int frame = 2; frame <= 10; ++frame) {
        updateHitFreeze(g, platform);
        // The strength falls by 3.2 a frame: at most 25.6 in frame 2 and 0 in frame 10. The small
        // extra allows for float rounding.
        EXPECT_LE(std::abs(g.ship.shake.x), 3.2f * static_cast<float>(10 - frame) + 0.001f);
    }
    EXPECT_EQ(stats.hitTimer, 50);
    EXPECT_FLOAT_EQ(g.ship.shake.x, 0.0f);
    EXPECT_FLOAT_EQ(g.ship.shake.y, 0.0f);

    // No more random draws once the shake is over.
    seedRandom(g.random, 7);
    const int expectedNext = nextRandom(g.random);
    // Reading the expected value used up one draw, so the generator is seeded again. A single draw
    // in frames 11 to 15 would move it on and change the value read afterwards.
    seedRandom(g.random, 7);
    for (int frame = 11; frame <= 15; ++frame) {
        updateHitFreeze(g, platform);
    }
    EXPECT_EQ(nextRandom(g.random), expectedNext);
}

TEST_F(ProgressTest, TheWorldStandsStillDuringAHitFreeze)
{
    stats.levelUpTimer = 30;
    g.playerShots.shots[0] = PlayerShot{100.0f, 500.0f, 12.0f, 16, 16, 8, true, 1, 0};
    const GameBackdrop backdrop = g.backdrop;
    takeHit(g, platform, 2);
    for (int frame = 1; frame <= 15; ++frame) {
        // The fifteenth frame ends the freeze but still does not move the world; motion resumes in
        // the sixteenth, where the shot goes from 500 to 488 at speed 12.
        gameFrame();
        EXPECT_FLOAT_EQ(g.playerShots.shots[0].y, 500.0f);
        EXPECT_EQ(g.backdrop.layerY[3][0], backdrop.layerY[3][0]);
        EXPECT_EQ(stats.levelUpTimer, 30);
    }
    EXPECT_FALSE(stats.hitFreeze);
    gameFrame();
    EXPECT_FLOAT_EQ(g.playerShots.shots[0].y, 488.0f);
    EXPECT_EQ(g.backdrop.layerY[3][0], backdrop.layerY[3][0] + 8);
    EXPECT_EQ(stats.levelUpTimer, 29);
}

TEST_F(ProgressTest, DeathLeadsThroughTheBlackFadeToTheGameOverScene)
{
    g.musicVoice = platform.playSound(fake::gameMusic, true, 1.0f);
    g.playerShots.shots[0] = PlayerShot{100.0f, 500.0f, 12.0f, 16, 16, 8, true, 1, 0};
    takeHit(g, platform, 25);
    ASSERT_FALSE(stats.alive);

    int killFrame = -1;
    int fadeFrame = -1;
    int sceneFrame = -1;
    std::vector<int> deathFrames;
    // The bound of 400 leaves room past the expected scene change at 360. If the change never
    // comes, sceneFrame stays -1 and the check below fails.
    for (int frame = 1; frame <= 400 && sceneFrame < 0; ++frame) {
        gameFrame();
        if (playedInFrame(fake::killSound) > 0) {
            EXPECT_EQ(killFrame, -1) << "the explosion sounds once";
            killFrame = frame;
        }
        if (g.fade.active && fadeFrame < 0) {
            fadeFrame = frame;
            EXPECT_EQ(g.nextScene, SceneId::GameOver);
            EXPECT_EQ(g.fade.colour, kFadeBlack);
            EXPECT_TRUE(g.fade.fadingOut);
        }
        if (g.scene == SceneId::GameOver) {
            sceneFrame = frame;
        }
        if (frame >= 31 && frame <= 60) {
            deathFrames.push_back(stats.deathFrame);
        }
        // The veil is drawn in every frame, before the fade's own overlay.
        const auto boxes = platform.callsInFrame(platform.frame(), LoggedCall::Op::FillBox);
        // Has to stop the test on an empty list, because the next statement takes the last box.
        ASSERT_FALSE(boxes.empty());
        // While the fade is active its overlay is the last box and the veil the one before it;
        // otherwise the veil is last. The size check keeps the index from going below zero.
        const LoggedCall& veil =
            g.fade.active && boxes.size() > 1 ? boxes[boxes.size() - 2] : boxes.back();
        EXPECT_EQ(veil.colour, 0x00000077u) << "frame " << frame;
        EXPECT_EQ(veil.w, 960);
    }
    EXPECT_EQ(killFrame, 30);
    EXPECT_EQ(fadeFrame, 180);
    EXPECT_EQ(sceneFrame, 360);
    EXPECT_TRUE(stats.hitFreeze) << "the world never runs again";
    EXPECT_FLOAT_EQ(g.playerShots.shots[0].y, 500.0f);
    EXPECT_EQ(g.musicVoice, lastVoiceOf(fake::gameOverMusic));
    EXPECT_EQ(timesPlayed(fake::gameMusic), 1) << "the game music is not brought back";

    // Hit timer 269 .. 240: the two explosion pictures, 15 frames each.
    std::vector<int> expected(30, 0);
    // The timer starts at 300, so frame 31 has 269 and frame 60 has 240. The pictures count down:
    // 1 through frame 45, at timer 255, then 0 from frame 46.
    std::fill(expected.begin(), expected.begin() + 15, 1);
    EXPECT_EQ(deathFrames, expected);
}

struct SlotVoiceCase {
    const char* name;
    bool spinning;
    int damage;
    int pauses, resumes, rotateStops;
};

void PrintTo(const SlotVoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class HitSlotVoiceTest : public ProgressTest,
                         public ::testing::WithParamInterface<SlotVoiceCase> {};

TEST_P(HitSlotVoiceTest, HoldsTheReelSoundWithTheFreeze)
{
    const SlotVoiceCase& c = GetParam();
    // One spinning reel is enough for the reel sound to be held. In the idle cases the voice plays
    // all the same, but the hit must leave it alone.
    g.slotMachine.reels[2].spinning = c.spinning;
    g.slotMachine.slotRotateVoice = platform.playSound(fake::slotRotateSound, true, 1.0f);
    const VoiceHandle rotate = g.slotMachine.slotRotateVoice;
    takeHit(g, platform, c.damage);
    const bool pausedAtHit = platform.isVoicePaused(rotate);
    for (int frame = 0; frame < 15; ++frame) {
        updateHitFreeze(g, platform);
        // Index 13 is the fourteenth update, the last one before the freeze ends, so a paused
        // voice must not have resumed yet.
        if (frame == 13) {
            EXPECT_EQ(platform.isVoicePaused(rotate), pausedAtHit) << "still held";
        }
    }
    // Counts calls on the reel voice alone, since the hit may also act on other voices.
    auto countOn = [&](LoggedCall::Op op) {
        int count = 0;
        for (const auto& call : callsOf(op)) {
            count += call.voice == rotate ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(countOn(LoggedCall::Op::PauseVoice), c.pauses);
    EXPECT_EQ(countOn(LoggedCall::Op::ResumeVoice), c.resumes);
    EXPECT_EQ(countOn(LoggedCall::Op::StopVoice), c.rotateStops);
    EXPECT_EQ(pausedAtHit, c.pauses == 1);
    EXPECT_FALSE(platform.isVoicePaused(rotate));
}

// A survivable hit pauses the voice and resumes it once. A fatal hit of 20 stops it outright,
// because that freeze does not end and no resume would follow.
INSTANTIATE_TEST_SUITE_P(Hits, HitSlotVoiceTest,
                         ::testing::Values(SlotVoiceCase{"spinningHit", true, 1, 1, 1, 0},
                                           SlotVoiceCase{"idleHit", false, 1, 0, 0, 0},
                                           SlotVoiceCase{"spinningDeath", true, 20, 0, 0, 1},
                                           SlotVoiceCase{"idleDeath", false, 20, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, TwoThousandExperienceAtLevelOneGivesTwoLevelsOnTwoFrames)
{
    stats.exp = 2000;
    stats.hp = 3;
    checkLevelUp(g, platform);
    EXPECT_EQ(stats.level, 2);
    EXPECT_EQ(stats.exp, 1500);
    EXPECT_EQ(stats.expToNext, 750);
    EXPECT_EQ(stats.maxHp, 25);
    EXPECT_EQ(stats.hp, 25);
    EXPECT_EQ(stats.levelUpTimer, 60);

    stats.levelUpTimer = 59;
    // Each call grants at most one level: 2000 - 500 leaves 1500, and this second call takes 750
    // more. The timer was set to 59 to show that a new level puts it back to 60.
    checkLevelUp(g, platform);
    EXPECT_EQ(stats.level, 3);
    EXPECT_EQ(stats.exp, 750);
    EXPECT_EQ(stats.expToNext, 1125);
    EXPECT_EQ(stats.maxHp, 31);
    EXPECT_EQ(stats.levelUpTimer, 60) << "the logo starts again";

    // 750 is short of 1125, so no level is gained and the call just counts the logo timer down by
    // one.
    checkLevelUp(g, platform);
    EXPECT_EQ(stats.level, 3);
    EXPECT_EQ(stats.exp, 750);
    EXPECT_EQ(stats.levelUpTimer, 59);
    EXPECT_EQ(timesPlayed(fake::levelUpSound), 2);
    EXPECT_EQ(g.effectVoice, lastVoiceOf(fake::levelUpSound));
}

TEST_F(ProgressTest, LevelsFollowTheTableOfThresholdsAndHitPoints)
{
    struct Row {
        int level, expToNext, maxHp;
    };
    // Each threshold is the previous one times 1.5 and each maximum the previous one times 1.25,
    // with the fraction dropped at every step: 31 * 1.25 = 38.75 gives 38. Carrying the fractions
    // along would give 39 there.
    const Row table[] = {{2, 750, 25},  {3, 1125, 31}, {4, 1687, 38}, {5, 2530, 47},
                         {6, 3795, 58}, {7, 5692, 72}, {8, 8538, 90}};
    stats.exp = 1000000;
    for (const Row& row : table) {
        checkLevelUp(g, platform);
        EXPECT_EQ(stats.level, row.level);
        EXPECT_EQ(stats.expToNext, row.expToNext) << "level " << row.level;
        EXPECT_EQ(stats.maxHp, row.maxHp) << "level " << row.level;
        EXPECT_EQ(stats.hp, row.maxHp);
    }
    // The seven thresholds passed are paid, 16079 in all. The last row's 8538 is the price of the
    // next level and is not yet taken.
    EXPECT_EQ(stats.exp, 1000000 - (500 + 750 + 1125 + 1687 + 2530 + 3795 + 5692));
}

struct LogoCase {
    const char* name;
    int timer;
    bool cutscene;
    bool drawn;
    std::uint32_t colour;
};

void PrintTo(const LogoCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelUpLogoTest : public ProgressTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(LevelUpLogoTest, FollowsTheShipBlinkingRedAndWhite)
{
    const LogoCase& c = GetParam();
    // The fractions show that the position is cut and not rounded: the logo sits 52 left of 100
    // and 34 above 200, and rounding 100.9 up would give 49 for x.
    g.ship.position = {100.9f, 200.5f};
    stats.levelUpTimer = c.timer;
    g.boss.cutscene = c.cutscene;
    drawLevelUpLogo(g, platform);
    const auto drawn = imagesDrawn();
    ASSERT_EQ(drawn.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
        EXPECT_EQ(drawn[0].handle, fake::levelUpLogo);
        EXPECT_EQ(drawn[0].x, 48);
        EXPECT_EQ(drawn[0].y, 166);
        EXPECT_EQ(drawn[0].colour, c.colour);
    }
}

// The colour changes every five timer steps: 59 to 55 are red and 54 starts white again. Timer 0
// draws nothing, and a boss cutscene hides the logo even with time left.
INSTANTIATE_TEST_SUITE_P(Logo, LevelUpLogoTest,
                         ::testing::Values(LogoCase{"start", 60, false, true, 0xffffffff},
                                           LogoCase{"red", 59, false, true, 0xff4040ff},
                                           LogoCase{"lastRed", 55, false, true, 0xff4040ff},
                                           LogoCase{"white", 54, false, true, 0xffffffff},
                                           LogoCase{"end", 1, false, true, 0xffffffff},
                                           LogoCase{"over", 0, false, false, 0},
                                           LogoCase{"cutscene", 40, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, DeathDrawsTheVeilThenTheRedShipThenItsExplosion)
{
    drawDeath(g, platform);
    EXPECT_TRUE(platform.calls().empty()) << "nothing while alive";

    g.ship.position = {200.5f, 300.5f};
    g.ship.shake = {-3.5f, 2.0f};
    takeHit(g, platform, 20);
    // Drops what the hit itself logged, so that the first call checked is the veil.
    platform.clearCalls();
    drawDeath(g, platform);
    const auto& calls = platform.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, LoggedCall::Op::FillBox);
    EXPECT_EQ(calls[0].x, 0);
    EXPECT_EQ(calls[0].y, 0);
    EXPECT_EQ(calls[0].w, 960);
    EXPECT_EQ(calls[0].h, 960);
    EXPECT_EQ(calls[0].colour, 0x00000077u);
    EXPECT_EQ(calls[1].handle, fake::playerShip);
    EXPECT_EQ(calls[1].x, 181);  // 200.5 - 16 - 3.5
    EXPECT_EQ(calls[1].y, 286);  // 300.5 - 16 + 2
    EXPECT_EQ(calls[1].colour, 0xff0000ffu);

    // Sets the state of the first explosion frame directly, without running the updates. The shake
    // is still set, so 184.5 cut to 184 proves that the explosion ignores it.
    stats.hitTimer = 269;
    stats.deathFrame = 1;
    platform.clearCalls();
    drawDeath(g, platform);
    ASSERT_EQ(platform.calls().size(), 2u);
    const LoggedCall& explosion = platform.calls()[1];
    EXPECT_EQ(explosion.handle, fake::explosionSmall0 + 1);
    EXPECT_EQ(explosion.x, 184);  // unshaken
    EXPECT_EQ(explosion.y, 284);
    EXPECT_EQ(explosion.colour, 0xffffffffu);
}

}  // namespace
}  // namespace varkelo::test
