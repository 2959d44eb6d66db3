/*
 * Checks the boss stage from its opening to the defeat: the entrance cut-scene, the rhythm of
 * attack phases and rests, the shots, the defeat sequence and the drawing. A shared fixture
 * prepares a game on a headless platform that logs drawing and sound calls by frame number. Some
 * tests run whole frames through the frame loop and read that log back; others put the boss
 * straight into an attacking state and call its update, cut-scene or drawing functions directly.
 * Tests of random behaviour seed the generator before a step and replay the same draws afterwards,
 * so they depend on the number and order of draws as well as on the results.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "app/Game.h"
#include "core/Shared.h"
#include "enemy/Boss.h"
#include "enemy/WaveScript.h"
#include "player_support.h"
#include "render/GameScene.h"
#include "shell/FrameLoop.h"

namespace varkelo::test {
namespace {

// Handles of the boss's and the enemies' pictures and sounds, apart from
// those the player's fixture gives.
namespace bossFake {
constexpr ImageHandle bossSprite = 200;
constexpr ImageHandle bossHpBar = 201;
// Pictures of one set have consecutive handles, so handle minus base gives the picture's index.
// The defeat test relies on this to tell which of the six explosion pictures was drawn.
constexpr ImageHandle explosionBig0 = 210;  // 210..215
constexpr ImageHandle enemySprite0 = 220;   // 220..222
constexpr ImageHandle enemyBullet0 = 230;   // 230..232
constexpr ImageHandle enemyHpBar = 240;
constexpr SoundHandle enemyShotSound = 250;
constexpr SoundHandle waveChangeSound = 251;
}  // namespace bossFake

using Op = LoggedCall::Op;

// Colours are packed as red, green, blue, alpha from the high byte down, so this is opaque white.
constexpr std::uint32_t kWhite = 0xffffffff;

// The white playfield flash with `remaining` of its 120 frames left, written
// out for the frames the tests look at: the alpha is
// trunc((120 - remaining) / 120 x 255), opaque at 0 and almost gone at 119.
constexpr struct {
    // Counts up from the flash's first frame. For example 30 gives 90 / 120 x 255 = 191.25, cut to
    // 191, which is the 0xbf in the table.
    int remaining;
    std::uint32_t colour;
} kWhiteFlash[] = {{0, 0xffffffff},  {1, 0xfffffffc},  {10, 0xffffffe9},  {30, 0xffffffbf},
                   {60, 0xffffff7f}, {90, 0xffffff3f}, {118, 0xffffff04}, {119, 0xffffff02}};

// The written-out colour, or 0 for a frame that is not written out.
std::uint32_t whiteFlash(int remaining)
{
    // A result of 0 cannot be mistaken for an entry, since even the faintest one keeps 0xffffff in
    // its upper three bytes.
    for (const auto& known : kWhiteFlash) {
        if (known.remaining == remaining) {
            return known.colour;
        }
    }
    return 0;
}

// A flash seen in a run of frames: white, thinning every frame, and the
// written-out colours where there are some.
class FlashSequence {
public:
    void expectNext(std::uint32_t colour, int remaining)
    {
        // Shifting out the low byte drops the alpha and leaves the three colour bytes.
        EXPECT_EQ(colour >> 8, 0xffffffu) << "white";
        const std::uint32_t alpha = colour & 0xff;
        if (seen_) {
            // A strict comparison holds in spite of the truncation: the alpha falls by 255 / 120 =
            // 2.125 a frame, so two neighbouring whole values differ by at least 2.
            EXPECT_LT(alpha, lastAlpha_) << "thins every frame";
        }
        seen_ = true;
        lastAlpha_ = alpha;
        if (whiteFlash(remaining) != 0) {
            EXPECT_EQ(colour, whiteFlash(remaining)) << remaining << " frames left";
        }
        // Counts the frames that were compared with the table, so a test can prove that its run
        // really passed through them. A flash seen from 0 to 119 meets 8 entries, one seen from 1
        // to 119 meets 7.
        written_ += whiteFlash(remaining) != 0 ? 1 : 0;
    }
    int written() const { return written_; }

private:
    bool seen_ = false;
    std::uint32_t lastAlpha_ = 0;
    int written_ = 0;
};

// A new game on the headless platform, with its game music playing, driven
// through the real frame loop.
class BossTest : public GameFixture {
protected:
    BossTest()
    {
        AssetCatalogue& a = g.assets;
        a.bossSprite = bossFake::bossSprite;
        a.bossHpBar = bossFake::bossHpBar;
        for (int i = 0; i < 6; ++i) {
            a.explosionBig[i] = bossFake::explosionBig0 + i;
        }
        for (int i = 0; i < 3; ++i) {
            a.enemySprite[i] = bossFake::enemySprite0 + i;
            a.enemyBullet[i] = bossFake::enemyBullet0 + i;
        }
        a.enemyHpBar = bossFake::enemyHpBar;
        a.enemyShotSound = bossFake::enemyShotSound;
        a.waveChangeSound = bossFake::waveChangeSound;
        // The entrance fades and stops this voice and the defeat stops it, so the tests need a
        // voice that was really started to compare with.
        g.musicVoice = platform.playSound(fake::gameMusic, true, 1.0f);
        // As the fade-in after the title left it.
        g.fade.outCounter = kFadeInFrames;
        // Empties the log of the music start just above, so that a test body begins with no calls
        // recorded.
        platform.clearCalls();
    }

    // The boss lives in the same slot array as the ordinary enemies, so code that counts those has
    // to leave this index out.
    EnemySlot& boss() { return g.enemySlots[kBossSlot]; }

    // One pass of the frame loop; returns its frame number.
    int frame()
    {
        // The platform files its calls under the frame number, which makes the returned value the
        // key for callsInFrame, flashesIn and soundsIn.
        runFrame(g, platform);
        return platform.frame();
    }

    // Wave 16 is due: the next frame opens the boss stage, and the entrance
    // runs its first frame in it. Returns that frame.
    int openBossStage()
    {
        g.wave.waveNumber = kBossWave;
        g.wave.waveIndex = kBossWave;
        g.wave.entryIndex = 0;
        g.wave.spawnDelay = 0;
        g.wave.bannerVisible = true;
        return frame();
    }

    // The boss in place at (320, 240) and attacking in the given way, with
    // nothing left of the entrance and its slot's shots all free.
    void attackingWith(BossMode mode, FirePattern pattern, int ringIndex = 0)
    {
        // Has to come first: it sets the cut-scene flag, puts the boss at y = 1216 and gives it a
        // cooldown of 300, all of which the lines below replace. It also clears the shots and the
        // phase timer, so a test can call this helper again for each of its cases.
        startBossStage(g);
        g.boss.cutscene = false;
        g.boss.cutsceneTimer = 0;
        g.boss.mode = mode;
        // The rest timer has three meanings: above 0 the boss rests for that many frames, at 0 the
        // next update chooses a new mode, and at -1 an attack phase is running. Starting at -1
        // keeps the mode and pattern given here from being drawn anew.
        g.boss.restTimer = -1;
        boss().y = 240.0f;
        // At 0 the boss fires in the very next update, which makes that update frame 1 of the
        // cadences below.
        boss().fireCooldown = 0;
        boss().firePattern = pattern;
        // The stage start leaves this field alone, so it is set each time; otherwise a case would
        // go on from the ring index of the case before it.
        boss().ringIndex = ringIndex;
    }

    int flyingBossShots() const
    {
        int count = 0;
        for (const EnemyShot& shot : g.enemySlots[kBossSlot].shots) {
            count += shot.active ? 1 : 0;
        }
        return count;
    }

    int aliveOrdinarySlots() const
    {
        int count = 0;
        for (int i = 0; i < kEnemySlotCount; ++i) {
            // The boss's own slot is skipped because it is alive during the entrance and the fight
            // and would spoil the count.
            count += (i != kBossSlot && g.enemySlots[i].alive) ? 1 : 0;
        }
        return count;
    }

    // The playfield flash boxes drawn in a frame.
    std::vector<LoggedCall> flashesIn(int frameNumber) const
    {
        std::vector<LoggedCall> found;
        for (const LoggedCall& box : platform.callsInFrame(frameNumber, Op::FillBox)) {
            // The hit point bar is a filled box too, so a flash is recognised by covering exactly
            // the 640 x 960 playfield from its corner.
            if (box.x == 0 && box.y == 0 && box.w == 640 && box.h == 960) {
                found.push_back(box);
            }
        }
        return found;
    }

    int soundsIn(int frameNumber, SoundHandle sound) const
    {
        const auto played = platform.callsInFrame(frameNumber, Op::PlaySound);
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const auto& c) { return c.handle == sound; }));
    }

    // Each drawing call as a tag: the picture's handle, or kBox.
    static constexpr int kBox = -1;
    // Keeps the order of the calls, which is the order of the layers from back to front. Boxes
    // have no picture, so they share one negative tag that none of the boss's handles can equal.
    std::vector<int> drawTags() const
    {
        std::vector<int> tags;
        for (const LoggedCall& call : platform.calls()) {
            if (call.op == Op::DrawImage) {
                tags.push_back(call.handle);
            } else if (call.op == Op::FillBox) {
                tags.push_back(kBox);
            }
        }
        return tags;
    }
};

// --- the stage and its entrance -------------------------------------------------

struct BossHpHook : GameHooks {
    int calls = 0;
    void afterBossStageStart(GameState& g) override
    {
        ++calls;
        // The boss is fully set up when a driver gets to adjust it.
        EXPECT_EQ(g.enemySlots[kBossSlot].kind, EnemyKind::Boss);
        EXPECT_EQ(g.enemySlots[kBossSlot].hp, 15000);
        EXPECT_TRUE(g.boss.cutscene);
        // A value far from 15000, so the test can tell that nothing sets the hit points again
        // after the hook has run.
        g.enemySlots[kBossSlot].hp = 77;
        g.enemySlots[kBossSlot].maxHp = 77;
    }
};

TEST_F(BossTest, TheStageOpensWithTheBossBelowTheWindowAndEveryShotCleared)
{
    // Slot 4's last ordinary enemy leaves some fields behind.
    EnemySlot& slot = boss();
    // These values all differ from what the stage start writes, so a field it resets and a field
    // it leaves alone can be told apart afterwards.
    slot.multiplier = 18;
    slot.moneyReward = 1260;
    slot.holdsLine = true;
    slot.ringIndex = 2;
    slot.flashing = true;
    // Slots at both ends of the array and the boss's own, each with a different shot index, so
    // clearing just one slot or just the first shots would be noticed.
    for (int i : {0, 4, 63}) {
        g.enemySlots[i].shots[i].active = true;
    }
    g.playerShots.shots[3].active = true;
    g.boss.mode = BossMode::Stream;
    g.boss.phaseTimer = 123;
    g.boss.restTimer = 45;
    g.boss.cutsceneTimer = 99;

    startBossStage(g);

    EXPECT_TRUE(g.wave.bossStage);
    EXPECT_TRUE(g.boss.cutscene);
    EXPECT_EQ(g.boss.cutsceneTimer, 0);
    EXPECT_EQ(g.boss.phaseTimer, 0);
    // Because the timer is kept, whatever it holds when the stage opens also decides how the fight
    // begins: 0 leads straight to a choice of mode, while 45 would mean 45 frames of rest first.
    EXPECT_EQ(g.boss.restTimer, 45) << "the rest timer is not the stage's to reset";
    EXPECT_EQ(slot.x, 320.0f);
    // The position is the boss's centre. With a height of 256 its upper edge lies at 1216 - 128 =
    // 1088, below the playfield's 960, so it is out of sight until the entrance moves it.
    EXPECT_EQ(slot.y, 1216.0f);
    EXPECT_EQ(slot.width, 256.0f);
    EXPECT_EQ(slot.height, 256.0f);
    EXPECT_EQ(slot.radius, 128.0f);
    EXPECT_EQ(slot.kind, EnemyKind::Boss);
    EXPECT_EQ(slot.hp, 15000);
    EXPECT_EQ(slot.maxHp, 15000);
    EXPECT_EQ(slot.expReward, 0);
    EXPECT_EQ(slot.moneyReward, 0) << "the boss pays nothing, like its experience";
    EXPECT_EQ(slot.contactDamage, 30);
    EXPECT_EQ(slot.speed, 8.0f);
    // The cooldown runs down in attack frames but not in rests, so these 300 frames use up the
    // whole first phase and the boss does not shoot in it.
    EXPECT_EQ(slot.fireCooldown, 300);
    EXPECT_EQ(slot.flashTimer, 15);
    EXPECT_TRUE(slot.alive);
    EXPECT_FALSE(slot.flashing);
    // Left from the slot's last occupant.
    EXPECT_EQ(slot.multiplier, 18);
    EXPECT_TRUE(slot.holdsLine);
    // A ring index left at 2 shortens the first ring volley to the two rings still to come; the
    // cadence test has a case for that.
    EXPECT_EQ(slot.ringIndex, 2);
    for (int i = 0; i < kEnemySlotCount; ++i) {
        for (const EnemyShot& shot : g.enemySlots[i].shots) {
            ASSERT_FALSE(shot.active) << "slot " << i;
        }
    }
    EXPECT_TRUE(g.playerShots.shots[3].active) << "the player's shots fly on";
}

TEST_F(BossTest, TheReplayHookAdjustsTheBossAfterItIsSetUp)
{
    BossHpHook hook;
    g.hooks = &hook;
    // Goes through the frame loop instead of calling startBossStage, so it also shows that the
    // changed hit points outlast the rest of the opening frame.
    openBossStage();
    EXPECT_EQ(hook.calls, 1);
    EXPECT_EQ(boss().hp, 77);
    EXPECT_EQ(boss().maxHp, 77);
}

TEST_F(BossTest, TheEntranceGlidesFadesTheMusicBringsTheBossAndEnds)
{
    g.ship.position = {100.0f, 800.0f};
    // Taken before the entrance begins, so that the voice being faded and stopped can be compared
    // with the one that was playing at the start.
    const VoiceHandle music = g.musicVoice;
    const int first = openBossStage();
    platform.setKey(kKeyD, true);  // steering is ignored from here on
    // The test moves its own copy of the position by the same float steps as the ship, which is
    // what allows exact comparison instead of a tolerance.
    Vec2 expected{100.0f, 800.0f};
    FlashSequence entranceFlash;

    for (int n = 1; n <= 300; ++n) {
        SCOPED_TRACE(n);
        const int f = first + n - 1;
        // The opening call has already run frame 1, so the loop starts by checking it and runs a
        // new frame from n = 2 on.
        if (n > 1) {
            ASSERT_EQ(frame(), f);
        }
        // The ship covers n / 60 of what is left of its way home.
        if (n <= 60) {
            // Each step covers a share of the distance still left, not of the whole way, so the
            // glide speeds up towards its end. From x = 100 the first step leads to 59/60 x 100 +
            // 1/60 x 320 = about 103.7. At n = 60 the share is 1, which lands the ship exactly on
            // (320, 640).
            const float t = static_cast<float>(n) / 60.0f;
            expected.x = (1.0f - t) * expected.x + t * 320.0f;
            expected.y = (1.0f - t) * expected.y + t * 640.0f;
        }
        ASSERT_EQ(g.ship.position.x, expected.x);
        ASSERT_EQ(g.ship.position.y, expected.y);

        const auto volumes = platform.callsInFrame(f, Op::SetVoiceVolume);
        const auto stops = platform.callsInFrame(f, Op::StopVoice);
        if (n <= 60) {
            ASSERT_EQ(volumes.size(), 1u);
            EXPECT_EQ(volumes[0].voice, music);
            // The volume is already 59/60 in the first frame and reaches 0 at n = 60, the same
            // frame in which the voice is stopped.
            EXPECT_FLOAT_EQ(volumes[0].volume, static_cast<float>(60 - n) / 60.0f);
        } else {
            ASSERT_TRUE(volumes.empty());
        }
        ASSERT_EQ(stops.size(), n == 60 ? 1u : 0u);
        if (n == 60) {
            EXPECT_EQ(stops[0].voice, music);
        }

        // The boss does not travel into view: it jumps from its hidden place to the fighting place
        // at n = 120, under the opaque first frame of the flash.
        ASSERT_EQ(boss().y, n < 120 ? 1216.0f : 240.0f);
        ASSERT_EQ(soundsIn(f, fake::killSound), n == 120 ? 1 : 0);
        ASSERT_EQ(soundsIn(f, fake::gameMusic), 0);

        // The bang's white flash over the playfield: opaque at 120, almost
        // gone at 239.
        const auto flashes = flashesIn(f);
        if (n >= 120 && n <= 239) {
            ASSERT_EQ(flashes.size(), 1u);
            // The flash is timed from the bang, so its table index is 0 at n = 120 and 119 at n =
            // 239.
            entranceFlash.expectNext(flashes[0].colour, n - 120);
        } else {
            ASSERT_TRUE(flashes.empty());
        }
        ASSERT_EQ(aliveOrdinarySlots(), 0) << "no random spawns during the entrance";
        ASSERT_EQ(g.boss.cutscene, n < 300);
        // The counter goes back to 0 in the frame that ends the entrance, so it is 299 after frame
        // 299 and 0 after frame 300.
        ASSERT_EQ(g.boss.cutsceneTimer, n < 300 ? n : 0);
    }
    // Frame n has the number first + n - 1, so these two are n = 120 and n = 239.
    EXPECT_EQ(flashesIn(first + 119)[0].colour, 0xffffffffu);
    EXPECT_EQ(flashesIn(first + 238)[0].colour, 0xffffff02u);
    EXPECT_EQ(entranceFlash.written(), 8);

    // The fight: the player steers again, the music comes back and the
    // random spawner puts its first enemy in.
    const int fight = frame();
    EXPECT_EQ(fight, first + 300);
    // The D key has been held since the first entrance frame. The ship moving right of 320 now
    // shows that steering works again as soon as the fight begins.
    EXPECT_GT(g.ship.position.x, 320.0f);
    EXPECT_EQ(soundsIn(fight, fake::gameMusic), 1);
    EXPECT_EQ(aliveOrdinarySlots(), 1);
    EXPECT_TRUE(g.enemySlots[0].alive);
    EXPECT_EQ(g.boss.restTimer, -1);
    // The rest timer was 0, so this one frame both chose a mode, setting the timer to -1, and
    // counted as the first frame of the phase.
    EXPECT_EQ(g.boss.phaseTimer, 1);
}

// --- the fight's rhythm -----------------------------------------------------------

TEST_F(BossTest, TheFirstShotsComeInTheSecondPhase481FramesAfterTheEntrance)
{
    const int first = openBossStage();
    while (g.boss.cutscene) {
        frame();
    }
    const int entranceEnded = platform.frame();
    EXPECT_EQ(entranceEnded, first + 299);
    // Keep the fight to the boss alone.
    g.wave.randomSpawnTimer = 100000;

    std::vector<int> modeChoices;
    int firstShot = 0;
    // The bound ends the loop if no shot ever comes; the comparison below then fails with
    // firstShot still 0.
    while (firstShot == 0 && platform.frame() < entranceEnded + 600) {
        const int restBefore = g.boss.restTimer;
        const int f = frame();
        // A rest timer of 0 before the frame means that the frame chooses a mode, so the timer has
        // to be read before the frame runs.
        if (restBefore == 0) {
            modeChoices.push_back(f - entranceEnded);
        }
        if (flyingBossShots() > 0) {
            firstShot = f - entranceEnded;
        }
    }
    // The cooldown of 300 reaches 0 in frame 300, the last of the first phase. The rest takes
    // frames 301 to 480, and frame 481 chooses a mode and fires at once.
    EXPECT_EQ(firstShot, 481);
    EXPECT_EQ(modeChoices, (std::vector<int>{1, 481}));
}

TEST_F(BossTest, PhasesLast300FramesAndRests180DuringWhichNothingRuns)
{
    attackingWith(BossMode::Volley, FirePattern::Aimed);
    g.boss.restTimer = 0;
    // Of the 1000 updates 300 + 300 + 40 = 640 are attack frames, so the cooldown falls to 360 and
    // never lets a shot out.
    boss().fireCooldown = 1000;  // no firing in this test
    std::vector<int> choices;
    std::vector<int> restStarts;
    for (int f = 1; f <= 1000; ++f) {
        const int restBefore = g.boss.restTimer;
        const int cooldownBefore = boss().fireCooldown;
        const int phaseBefore = g.boss.phaseTimer;
        // A known seed before each update makes a draw visible: if the update took none, the next
        // number equals the first number of the same seed.
        seedRandom(g.random, static_cast<unsigned>(f));
        updateBoss(g, platform);
        const int nextDraw = nextRandom(g.random);
        if (restBefore == 0) {
            choices.push_back(f);
        }
        if (restBefore > 0) {
            // A frame of rest: one less to go, and nothing else.
            ASSERT_EQ(g.boss.restTimer, restBefore - 1) << f;
            ASSERT_EQ(boss().fireCooldown, cooldownBefore) << f;
            ASSERT_EQ(g.boss.phaseTimer, phaseBefore) << f;
            seedRandom(g.random, static_cast<unsigned>(f));
            ASSERT_EQ(nextRandom(g.random), nextDraw) << "no draw while resting, frame " << f;
        } else {
            // This branch covers the frame that chooses a mode as well as the plain attack frames;
            // both count the cooldown and the phase on by one.
            ASSERT_EQ(boss().fireCooldown, cooldownBefore - 1) << f;
            ASSERT_LT(g.boss.phaseTimer, 300) << f;
            // In a phase's last frame the phase timer would reach 300; instead it goes back to 0
            // and the rest timer is set to its full 180.
            if (g.boss.restTimer == 180) {
                restStarts.push_back(f);
                EXPECT_EQ(g.boss.phaseTimer, 0);
            } else {
                ASSERT_EQ(g.boss.phaseTimer, phaseBefore + 1) << f;
            }
        }
    }
    // The period is 300 + 180 = 480 frames, which puts the choices at 1, 481 and 961. The rests
    // are set in the last frame of a phase, at 300 and at 481 + 299 = 780.
    EXPECT_EQ(choices, (std::vector<int>{1, 481, 961}));
    EXPECT_EQ(restStarts, (std::vector<int>{300, 780}));
}

TEST_F(BossTest, TheModeIsOneDrawAndAVolleysPatternASecond)
{
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        attackingWith(BossMode::Volley, FirePattern::Straight);
        g.boss.restTimer = 0;
        // Keeps the boss from firing, so that the frame holds nothing but the choice.
        boss().fireCooldown = 50;
        seedRandom(g.random, seed);
        updateBoss(g, platform);
        // The number that follows the update's own draws. It matches the replay below only if the
        // update took exactly one draw for a stream or two for a volley.
        const int after = nextRandom(g.random);

        seedRandom(g.random, seed);
        const auto mode = static_cast<BossMode>(nextRandom(g.random) % 2);
        // A stream is always aimed, so it takes no second draw. A volley takes one of the three
        // patterns numbered 1 to 3.
        const FirePattern pattern = mode == BossMode::Volley
                                        ? static_cast<FirePattern>(1 + nextRandom(g.random) % 3)
                                        : FirePattern::Aimed;
        EXPECT_EQ(g.boss.mode, mode);
        EXPECT_EQ(boss().firePattern, pattern);
        EXPECT_EQ(g.boss.restTimer, -1);
        EXPECT_EQ(nextRandom(g.random), after) << "no other draw in the frame";
        // Packs the pair into one number, mode in the tens and pattern in the ones: 1, 2 and 3 are
        // the volleys and 11 is the aimed stream. The 60 seeds are enough to meet all four.
        seen.insert(static_cast<int>(mode) * 10 + static_cast<int>(pattern));

        // Once chosen, the mode stays for the phase.
        updateBoss(g, platform);
        EXPECT_EQ(g.boss.mode, mode);
        EXPECT_EQ(boss().firePattern, pattern);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 11}));
}

// --- the boss's fire ----------------------------------------------------------------

struct CadenceCase {
    const char* name;
    BossMode mode;
    FirePattern pattern;
    int ringIndex;
    // Numbers of the updateBoss calls in which shots must appear, counted from 1.
    std::vector<int> firingFrames;
    int shotsPerFiring;
    float speed;
    std::uint32_t colour;
};

TEST_F(BossTest, VolleysAndStreamsFireAtTheirCadence)
{
    const CadenceCase cases[] = {
        {"aimed volley, every 11",
         BossMode::Volley,
         FirePattern::Aimed,
         0,
         {1, 12, 23, 34, 45, 56, 67, 78, 89, 100},
         1,
         9.0f,
         0xff80ffff},
        {"rings 21 apart, 41 between volleys",
         BossMode::Volley,
         FirePattern::Ring,
         0,
         {1, 22, 43, 64, 105, 126, 147, 168},
         16,
         2.0f,
         0x80ff80ff},
        {"spinning rings",
         BossMode::Volley,
         FirePattern::SpinningRing,
         0,
         {1, 22, 43, 64, 105, 126, 147, 168},
         16,
         9.0f,
         0x80ffffff},
        {"a volley goes on with the rings left",
         BossMode::Volley,
         FirePattern::Ring,
         2,
         {1, 22, 63, 84, 105, 126, 167},
         16,
         2.0f,
         0x80ff80ff},
        {"stream, every 4",
         BossMode::Stream,
         FirePattern::Aimed,
         0,
         {1,  5,  9,  13, 17, 21, 25, 29, 33, 37, 41, 45, 49,
          53, 57, 61, 65, 69, 73, 77, 81, 85, 89, 93, 97},
         1,
         9.0f,
         0xff80ffff},
    };
    for (const CadenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        attackingWith(c.mode, c.pattern, c.ringIndex);
        g.ship.position = {100.0f, 700.0f};
        // The vertical difference is boss minus ship because screen y grows downwards while the
        // angle is measured with y upwards. Here it is atan2(-460, -220), about -116 degrees, down
        // and to the left.
        const float aim = std::atan2(240.0f - 700.0f, 100.0f - 320.0f);
        // Three updates past the last listed firing stay short of the next one even for the
        // stream, which fires every 4. The longest run is 168 + 3 = 171 updates, well inside a
        // phase of 300, so no rest breaks the cadence.
        const int lastFrame = c.firingFrames.back() + 3;
        std::vector<int> firings;
        for (int f = 1; f <= lastFrame; ++f) {
            platform.clearCalls();
            updateBoss(g, platform);
            const int placed = flyingBossShots();
            // The sound belongs to the firing, not to the shot: a ring of 16 plays it once.
            ASSERT_EQ(timesPlayed(bossFake::enemyShotSound), placed > 0 ? 1 : 0) << f;
            if (placed == 0) {
                continue;
            }
            firings.push_back(f);
            ASSERT_EQ(placed, c.shotsPerFiring) << f;
            ASSERT_EQ(callsOf(Op::PlaySound)[0].volume, 0.5f);
            for (int k = 0; k < placed; ++k) {
                // All slots were free before the update and shots fill them from the front, so the
                // new ones are at 0 to placed - 1.
                EnemyShot& shot = boss().shots[k];
                ASSERT_TRUE(shot.active);
                EXPECT_EQ(shot.x, 320.0f);
                EXPECT_EQ(shot.y, 240.0f);
                EXPECT_FLOAT_EQ(shot.speed, c.speed);
                EXPECT_EQ(shot.width, 32.0f);
                EXPECT_EQ(shot.height, 32.0f);
                EXPECT_EQ(shot.radius, 16.0f);
                EXPECT_EQ(shot.damage, 20) << "no multiplier on the boss's shots";
                EXPECT_EQ(shot.pictureIndex, 1);
                EXPECT_EQ(shot.colour, c.colour);
                EXPECT_EQ(shot.firePattern, static_cast<int>(c.pattern));
                if (c.shotsPerFiring == 1) {
                    EXPECT_EQ(shot.angleDegrees, -90.0f);
                    EXPECT_EQ(shot.angleRadians, aim);
                } else {
                    // Sixteen steps of 22.5 degrees make the full 360: shot 0 points to -90, shot
                    // 4 to 0 and shot 15 to 247.5.
                    EXPECT_EQ(shot.angleDegrees, -90.0f + 22.5f * static_cast<float>(k));
                }
                // Free the slot again: only the cadence is measured here.
                shot.active = false;
            }
        }
        // A ring volley has four rings, 21 frames apart, with 41 frames before the next volley.
        // Starting at ring index 2 leaves two rings, at 1 and 22, and the next volley follows at
        // 22 + 41 = 63.
        EXPECT_EQ(firings, c.firingFrames);
    }
}

struct FullSlotCase {
    const char* name;
    BossMode mode;
    FirePattern pattern;
};

TEST_F(BossTest, WithAll128ShotsFlyingTheBossTriesAgainEveryFrame)
{
    const FullSlotCase cases[] = {
        {"aimed volley", BossMode::Volley, FirePattern::Aimed},
        {"ring volley", BossMode::Volley, FirePattern::Ring},
        {"spinning ring volley", BossMode::Volley, FirePattern::SpinningRing},
        {"stream", BossMode::Stream, FirePattern::Aimed},
    };
    for (const FullSlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        attackingWith(c.mode, c.pattern, 1);
        for (EnemyShot& shot : boss().shots) {
            shot.active = true;
            // A colour the boss does not use marks the shots that were there before, so an
            // overwritten slot shows up.
            shot.colour = 0x12345678;
        }
        platform.clearCalls();
        for (int f = 0; f < 3; ++f) {
            updateBoss(g, platform);
        }
        EXPECT_EQ(timesPlayed(bossFake::enemyShotSound), 0);
        // The cooldown and the ring index move on only when shots are placed, so a full slot costs
        // the boss no turn and it can fire as soon as there is room.
        EXPECT_EQ(boss().fireCooldown, 0);
        EXPECT_EQ(boss().ringIndex, 1);
        for (const EnemyShot& shot : boss().shots) {
            ASSERT_EQ(shot.colour, 0x12345678u) << "nothing was placed";
        }

        // Five shots come free: a single shot is placed as usual, a ring is
        // cut short without a sound and keeps the cooldown of its last shot.
        for (int k : {3, 40, 41, 90, 127}) {
            boss().shots[k].active = false;
        }
        updateBoss(g, platform);
        const bool ring = c.mode == BossMode::Volley && c.pattern != FirePattern::Aimed;
        // A ring takes all five free places and fills the slot to 128 again; a single shot gives
        // 123 + 1 = 124.
        EXPECT_EQ(flyingBossShots(), ring ? 128 : 124);
        EXPECT_TRUE(boss().shots[3].active);
        EXPECT_NE(boss().shots[3].colour, 0x12345678u);
        EXPECT_EQ(timesPlayed(bossFake::enemyShotSound), ring ? 0 : 1);
        if (ring) {
            EXPECT_EQ(boss().fireCooldown, 180);
            EXPECT_EQ(boss().ringShotCount, 5);
            // A ring that was cut short does not count as one of its volley, so the index stays
            // where it was.
            EXPECT_EQ(boss().ringIndex, 1);
            // The free places are filled in order, so index 127 holds the fifth shot, k = 4, which
            // points to -90 + 90 = 0 degrees.
            EXPECT_EQ(boss().shots[127].angleDegrees, -90.0f + 4 * 22.5f);
        } else {
            // One less than the cadence: after a shot in frame f the count of 10 reaches 0 in
            // frame f + 10, and the next shot comes in f + 11.
            EXPECT_EQ(boss().fireCooldown, c.mode == BossMode::Stream ? 3 : 10);
        }
    }
}

TEST_F(BossTest, TheBossFiresFromItsPlaceInTheWorldOrderAndItsShotsFly)
{
    // Through the game scene: the boss's aimed shot is placed before the
    // enemies' shots move, so it has already flown 9 pixels in its frame.
    attackingWith(BossMode::Stream, FirePattern::Aimed);
    // Straight below the boss, so the aimed shot moves along y alone: 240 + 9 = 249. The
    // comparison allows a small tolerance because the cosine of a float right angle is not exactly
    // 0.
    g.ship.position = {320.0f, 640.0f};
    g.wave.randomSpawnTimer = 100000;
    frame();
    ASSERT_EQ(flyingBossShots(), 1);
    const EnemyShot& shot = boss().shots[0];
    EXPECT_NEAR(shot.x, 320.0f, 1e-3f);
    EXPECT_NEAR(shot.y, 249.0f, 1e-3f);
    EXPECT_TRUE(shot.wasActive) << "placed before the enemies' shot step";
}

// --- the defeat ------------------------------------------------------------------------

TEST_F(BossTest, TheDefeatClearsTheWorldAndStopsTheMusicAndTheReels)
{
    attackingWith(BossMode::Volley, FirePattern::Ring);
    const VoiceHandle music = g.musicVoice;
    // A voice that is really playing, so the reel stop can be told apart from the music stop by
    // its handle.
    g.slotMachine.slotRotateVoice = platform.playSound(fake::slotRotateSound, true, 1.0f);
    for (int i : {0, 9, 63}) {
        g.enemySlots[i].alive = true;
        g.enemySlots[i].flashing = i == 9;
    }
    for (int i = 0; i < kEnemySlotCount; i += 7) {
        g.enemySlots[i].shots[i].active = true;
    }
    g.playerShots.shots[0].active = true;
    g.playerShots.shots[127].active = true;
    // The killing hit: no hit points left, the flash on.
    boss().alive = false;
    boss().flashing = true;
    platform.clearCalls();

    startBossDefeat(g, platform);

    EXPECT_TRUE(g.boss.cutscene);
    EXPECT_EQ(g.boss.cutsceneTimer, 0);
    for (int i = 0; i < kEnemySlotCount; ++i) {
        ASSERT_FALSE(g.enemySlots[i].alive) << i;
        for (const EnemyShot& shot : g.enemySlots[i].shots) {
            ASSERT_FALSE(shot.active) << i;
        }
    }
    for (const PlayerShot& shot : g.playerShots.shots) {
        ASSERT_FALSE(shot.active);
    }
    EXPECT_TRUE(boss().flashing) << "the boss stays visible";
    EXPECT_FALSE(g.fade.active) << "the scene order, not the boss, holds for the clear scene";
    const auto stops = callsOf(Op::StopVoice);
    ASSERT_EQ(stops.size(), 2u);
    // The order of the stops is part of the check: the music first, then the reels.
    EXPECT_EQ(stops[0].voice, music);
    EXPECT_EQ(stops[1].voice, g.slotMachine.slotRotateVoice);

    // With no reel spinning the reel voice is stopped all the same.
    g.slotMachine.slotRotateVoice = -1;
    platform.clearCalls();
    startBossDefeat(g, platform);
    ASSERT_EQ(callsOf(Op::StopVoice).size(), 2u);
    EXPECT_EQ(callsOf(Op::StopVoice)[1].voice, -1);
}

TEST_F(BossTest, TheDefeatShakesExplodesFlashesAndFadesToTheClearScene)
{
    attackingWith(BossMode::Volley, FirePattern::Aimed);
    // At 0 a spawn is due in the first frame, so an empty field later on shows that the spawner is
    // held back and not merely waiting.
    g.wave.randomSpawnTimer = 0;  // the spawner must stay still as well
    g.ship.position = {150.0f, 300.0f};
    boss().x = 333.0f;  // wherever the boss was, it is put back
    boss().alive = false;
    boss().flashing = true;
    startBossDefeat(g, platform);
    platform.clearCalls();

    std::vector<int> bangs;
    struct Started {
        int n, x, y;
    };
    std::vector<Started> started;
    int clearAt = 0;
    FlashSequence defeatFlash;
    // The bound ends the loop should the clear scene never come; clearAt then stays 0 and the
    // check for 480 fails.
    for (int n = 1; n <= 600 && clearAt == 0; ++n) {
        SCOPED_TRACE(n);
        BossExplosion before[kBossExplosionCount];
        // Copied before the frame runs, because the place a new explosion takes is worked out from
        // the places that were free at that moment.
        std::copy(std::begin(g.boss.explosions), std::end(g.boss.explosions), before);
        const unsigned seed = 7000u + static_cast<unsigned>(n);
        // Each frame gets its own seed, so its draws can be replayed below whatever earlier frames
        // consumed.
        seedRandom(g.random, seed);
        const int f = frame();
        if (g.scene == SceneId::Clear) {
            clearAt = n;
        }

        // Expectations from the same draws, in the same order. The shake takes
        // the frame's first two: a tenth of 32 times one of -10 to 0, worked out
        // by hand for the first frames' seeds.
        seedRandom(g.random, seed);
        // Both shake draws are thrown away here to bring the replay up to the two draws of a new
        // explosion, x first and then y.
        nextRandom(g.random);
        nextRandom(g.random);
        const Vec2 firstShakes[] = {
            {0.0f, -3.2f}, {-28.8f, -6.4f}, {-25.6f, -28.8f}, {-9.6f, -28.8f}, {-6.4f, -9.6f}};
        if (n <= 5) {
            // The shake moves up and left, in tenths of 32: a draw of -9 gives -28.8 and -1 gives
            // -3.2. That is why the range checked below is -32 to 0.
            ASSERT_FLOAT_EQ(boss().shake.x, firstShakes[n - 1].x);
            ASSERT_FLOAT_EQ(boss().shake.y, firstShakes[n - 1].y);
        }
        ASSERT_LE(boss().shake.x, 0.0f);
        ASSERT_GE(boss().shake.x, -32.0f);
        ASSERT_LE(boss().shake.y, 0.0f);
        ASSERT_GE(boss().shake.y, -32.0f);
        ASSERT_EQ(boss().x, 320.0f);
        ASSERT_EQ(boss().y, 240.0f);
        ASSERT_EQ(g.ship.position.x, 320.0f);
        ASSERT_EQ(g.ship.position.y, 640.0f);
        ASSERT_EQ(g.boss.cutsceneTimer, n) << "the counter runs until the scene changes";
        ASSERT_EQ(aliveOrdinarySlots(), 0);
        ASSERT_EQ(soundsIn(f, fake::gameMusic), 0) << "the world stands still";

        if (n < 400 && n % 10 == 0) {
            const int x = 120 + nextRandom(g.random) % 256;
            const int y = 64 + nextRandom(g.random) % 256;
            // An explosion lasts 60 frames and one starts every 10, so at n = 70 the one from n =
            // 10 still holds place 0 in the copy. The new one goes to place 6, and at n = 80 place
            // 0 is used again. At most 7 of the 16 places are ever needed.
            const auto free = std::find_if(std::begin(before), std::end(before),
                                           [](const BossExplosion& e) { return !e.active; });
            ASSERT_NE(free, std::end(before));
            const BossExplosion& now = g.boss.explosions[free - std::begin(before)];
            ASSERT_TRUE(now.active);
            ASSERT_EQ(now.x, x);
            ASSERT_EQ(now.y, y);
            // A new explosion is not moved on in the frame that starts it, so its first picture
            // gets the full ten frames.
            ASSERT_EQ(now.timer, 0);
            started.push_back({n, x, y});
        }
        const int killSounds = soundsIn(f, fake::killSound);
        if (killSounds > 0) {
            ASSERT_EQ(killSounds, 1);
            bangs.push_back(n);
        }

        // The boss, white and shaken, in every frame.
        const auto images = platform.callsInFrame(f, Op::DrawImage);
        const auto sprite = std::find_if(images.begin(), images.end(), [](const auto& c) {
            return c.handle == bossFake::bossSprite;
        });
        ASSERT_NE(sprite, images.end());
        // The picture is placed by its upper left corner, half of 256 from the centre, and the sum
        // is cut to whole pixels: a shake of -28.8 gives 163.2, drawn at 163.
        EXPECT_EQ(sprite->x, static_cast<int>(320.0f - 128.0f + boss().shake.x));
        EXPECT_EQ(sprite->y, static_cast<int>(240.0f - 128.0f + boss().shake.y));
        EXPECT_EQ(sprite->colour, kWhite);

        // The defeat's own flash over its first 119 frames.
        const auto flashes = flashesIn(f);
        if (n < 120) {
            ASSERT_EQ(flashes.size(), 1u);
            defeatFlash.expectNext(flashes[0].colour, n);
        } else {
            ASSERT_TRUE(flashes.empty());
        }
        // The white fade begins at 300.
        ASSERT_EQ(g.fade.fadingOut || g.fade.covered, n >= 300);
        if (n == 300) {
            EXPECT_EQ(g.fade.colour, 0xFFFFFF);
        }
    }
    EXPECT_EQ(flashesIn(platform.frame() - clearAt + 1).at(0).colour, 0xfffffffcu);
    EXPECT_EQ(defeatFlash.written(), 7) << "all but the opaque one, which comes before";

    std::vector<int> expectedBangs;
    // Explosions stop before n = 400, so the last starts at 390 and there are 39. It is over at
    // 450, which is before the scene changes at 480.
    for (int n = 10; n < 400; n += 10) {
        expectedBangs.push_back(n);
    }
    EXPECT_EQ(bangs, expectedBangs);
    EXPECT_EQ(clearAt, 480) << "180 frames after the fade began";
    EXPECT_EQ(g.nextScene, SceneId::Clear);

    // Each explosion shows its six pictures for ten frames each, at its
    // place, and is gone after 60 frames.
    const int firstFrame = platform.frame() - clearAt + 1;  // n = 1
    // One early, one from the middle, n = 210, and the last, whose end still lies within the
    // logged frames.
    for (const Started& s : {started.front(), started[20], started.back()}) {
        SCOPED_TRACE(s.n);
        // Runs one frame past the explosion's life, so the last step checks that it is no longer
        // drawn.
        for (int n = s.n; n <= s.n + 60; ++n) {
            int shown = -1;
            for (const LoggedCall& c : platform.callsInFrame(firstFrame + n - 1, Op::DrawImage)) {
                if (c.x == s.x && c.y == s.y && c.handle >= bossFake::explosionBig0 &&
                    c.handle < bossFake::explosionBig0 + 6) {
                    EXPECT_EQ(shown, -1) << "drawn once";
                    shown = c.handle - bossFake::explosionBig0;
                    EXPECT_EQ(c.colour, kWhite);
                }
            }
            // Whole division picks the picture: ages 0 to 9 give 0 and ages 50 to 59 give 5.
            EXPECT_EQ(shown, n < s.n + 60 ? (n - s.n) / 10 : -1) << n;
        }
    }
}

TEST_F(BossTest, NoExplosionStartsWhileAllSixteenAreActive)
{
    attackingWith(BossMode::Volley, FirePattern::Aimed);
    boss().alive = false;
    boss().flashing = true;
    startBossDefeat(g, platform);
    g.boss.cutsceneTimer = 9;  // the next frame is n = 10
    for (int i = 0; i < kBossExplosionCount; ++i) {
        // The members are x, y, timer and active. Timers from 5 to 20 keep all sixteen places
        // taken through the next update.
        g.boss.explosions[i] = BossExplosion{i, i, 5 + i, true};
    }
    platform.clearCalls();
    seedRandom(g.random, 3);
    updateBossCutscene(g, platform);
    const int next = nextRandom(g.random);
    seedRandom(g.random, 3);
    nextRandom(g.random);
    nextRandom(g.random);
    // With no free place the update has to skip the draws for a position too; otherwise the random
    // sequence would shift for whatever draws next.
    EXPECT_EQ(nextRandom(g.random), next) << "only the two shake draws";
    EXPECT_EQ(timesPlayed(fake::killSound), 0);
    for (int i = 0; i < kBossExplosionCount; ++i) {
        EXPECT_EQ(g.boss.explosions[i].x, i);
        EXPECT_EQ(g.boss.explosions[i].timer, 6 + i);
        EXPECT_EQ(g.boss.explosions[i].active, 6 + i < 60);
    }
    // The last one, at timer 59, ends in the next frame and makes room.
    g.boss.explosions[15].timer = 59;
    // This is n = 11, when no explosion is due, so the place that has just come free stays empty
    // and can be checked.
    updateBossCutscene(g, platform);
    EXPECT_FALSE(g.boss.explosions[15].active);
}

// --- drawing ------------------------------------------------------------------------------

struct SpriteCase {
    bool alive;
    bool flashing;
    bool drawn;
    bool shaken;
    std::uint32_t colour;
};

TEST_F(BossTest, TheSpriteIsRedWhileHitWhiteInTheDefeatAndGoneWhenFree)
{
    const SpriteCase cases[] = {
        {true, false, true, false, 0xffffffff},
        {true, true, true, true, 0xff0000ff},
        {false, true, true, true, 0xffffffff},
        {false, false, false, false, 0},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.alive * 10 + c.flashing);
        attackingWith(BossMode::Volley, FirePattern::Aimed);
        boss().x = 320.7f;
        boss().y = 240.9f;
        // Set in all cases, though only a flashing boss may be moved by it; the case that is alive
        // and not flashing shows that a leftover shake is ignored.
        boss().shake = {-5.5f, -31.25f};
        boss().alive = c.alive;
        boss().flashing = c.flashing;
        platform.clearCalls();
        drawBossSprite(g, platform);
        const auto drawn = imagesDrawn();
        ASSERT_EQ(drawn.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) {
            continue;
        }
        EXPECT_EQ(drawn[0].handle, bossFake::bossSprite);
        // Unshaken, 320.7 - 128 = 192.7 is cut to 192. Shaken, 187.2 is cut to 187.
        EXPECT_EQ(drawn[0].x, c.shaken ? static_cast<int>(320.7f - 128.0f - 5.5f) : 192);
        EXPECT_EQ(drawn[0].y, c.shaken ? static_cast<int>(240.9f - 128.0f - 31.25f) : 112);
        EXPECT_EQ(drawn[0].colour, c.colour);
    }

    // Outside the boss stage slot 4 is an ordinary enemy's.
    g.wave.bossStage = false;
    // Alive, so the boss would be drawn if the stage flag did not prevent it.
    boss().alive = true;
    platform.clearCalls();
    drawBossSprite(g, platform);
    EXPECT_TRUE(imagesDrawn().empty());
}

struct HpBarCase {
    int hp;
    // The share of 480 pixels, cut to a whole number: 7532 of 15000 gives 241.02, so 241.
    int width;  // 0: no box
    // The colour changes with the cut width, green above 240, yellow above 120 and red from there
    // down. 7501 is still over half of the hit points, but its width is 240 and the bar is already
    // yellow.
    std::uint32_t colour;
};

TEST_F(BossTest, TheHpBarShrinksAndChangesColourWithTheShareLeft)
{
    const HpBarCase cases[] = {
        {15000, 480, 0x40ff40ff},
        {7532, 241, 0x40ff40ff},
        {7501, 240, 0xffff40ff},
        {3782, 121, 0xffff40ff},
        {3750, 120, 0xff4040ff},
        {32, 1, 0xff4040ff},
        {31, 0, 0},
        {0, 0, 0},
        {-20, 0, 0},
    };
    for (const HpBarCase& c : cases) {
        SCOPED_TRACE(c.hp);
        attackingWith(BossMode::Volley, FirePattern::Aimed);
        boss().hp = c.hp;
        platform.clearCalls();
        drawBossHpBar(g, platform);
        const auto frames = imagesDrawn();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].handle, bossFake::bossHpBar);
        EXPECT_EQ(frames[0].x, 64);
        EXPECT_EQ(frames[0].y, 64);
        EXPECT_EQ(frames[0].colour, kWhite);
        const auto boxes = callsOf(Op::FillBox);
        // Below one pixel no box is drawn at all: 31 hit points come to 0.99, cut to 0. Negative
        // hit points, left by a hit larger than the rest, give no box either.
        ASSERT_EQ(boxes.size(), c.width > 0 ? 1u : 0u);
        if (c.width > 0) {
            EXPECT_EQ(boxes[0].x, 80);
            EXPECT_EQ(boxes[0].y, 80);
            EXPECT_EQ(boxes[0].w, c.width);
            EXPECT_EQ(boxes[0].h, 32);
            EXPECT_EQ(boxes[0].colour, c.colour);
        }
    }
}

TEST_F(BossTest, TheShotsAndBarShowOnlyInTheFightAndTheOverlaysOnlyInCutscenes)
{
    attackingWith(BossMode::Volley, FirePattern::Aimed);
    EnemyShot& flying = boss().shots[2];
    flying.active = true;
    flying.x = 100.9f;
    flying.y = 500.2f;
    flying.width = 32.0f;
    flying.height = 32.0f;
    flying.pictureIndex = 1;
    flying.colour = 0x80ff80ff;
    EnemyShot& leaving = boss().shots[7];
    // Not active any more, but active in the step before: such a shot is still drawn one last
    // time.
    leaving.wasActive = true;
    leaving.x = 630.0f;
    leaving.y = 10.0f;
    leaving.width = 32.0f;
    leaving.height = 32.0f;
    leaving.pictureIndex = 1;
    leaving.colour = 0xff80ffff;
    // Active even though the boss is alive, so the entrance case below proves that the overlays
    // leave explosions out.
    g.boss.explosions[0] = BossExplosion{200, 100, 15, true};

    struct Case {
        const char* name;
        bool bossStage, cutscene;
        bool shotsAndBar;
    };
    for (const Case& c : {Case{"fight", true, false, true}, Case{"cut-scene", true, true, false},
                          Case{"before the boss stage", false, false, false}}) {
        SCOPED_TRACE(c.name);
        g.wave.bossStage = c.bossStage;
        g.boss.cutscene = c.cutscene;
        g.boss.cutsceneTimer = 150;
        platform.clearCalls();
        drawBossShots(g, platform);
        drawBossHpBar(g, platform);
        const auto drawn = imagesDrawn();
        if (!c.shotsAndBar) {
            EXPECT_TRUE(drawn.empty());
            EXPECT_TRUE(callsOf(Op::FillBox).empty());
        } else {
            ASSERT_EQ(drawn.size(), 3u);
            EXPECT_EQ(drawn[0].handle, bossFake::enemyBullet0 + 1);
            // Shots are placed by their centre as well: 100.9 - 16 = 84.9 is cut to 84.
            EXPECT_EQ(drawn[0].x, 84);
            EXPECT_EQ(drawn[0].y, 484);
            EXPECT_EQ(drawn[0].colour, 0x80ff80ffu);
            EXPECT_EQ(drawn[1].x, 614) << "a shot that just left is drawn once more";
            EXPECT_EQ(drawn[1].y, -6);
            EXPECT_EQ(drawn[2].handle, bossFake::bossHpBar);
        }

        // The overlays: the entrance at n = 150 flashes, with the boss alive;
        // the explosions belong to the defeat only.
        platform.clearCalls();
        drawBossCutsceneOverlays(g, platform);
        EXPECT_TRUE(imagesDrawn().empty());
        EXPECT_EQ(callsOf(Op::FillBox).size(), c.cutscene ? 1u : 0u);
        if (c.cutscene) {
            // The flash starts at 120 on the cut-scene counter, so 150 is table index 30.
            EXPECT_EQ(callsOf(Op::FillBox)[0].colour, 0xffffffbfu) << "30 of 120 frames left";
        }
    }

    // In the defeat, after its flash: the active explosions alone.
    g.wave.bossStage = true;
    g.boss.cutscene = true;
    g.boss.cutsceneTimer = 150;
    // This flag alone turns the same counter value from the entrance into the defeat, whose flash
    // ran from the start and is over by 120.
    boss().alive = false;
    g.boss.explosions[3] = BossExplosion{300, 200, 59, true};
    // Not active, so it must not be drawn although its timer lies within the 60 frames.
    g.boss.explosions[4] = BossExplosion{1, 2, 30, false};
    platform.clearCalls();
    drawBossCutsceneOverlays(g, platform);
    EXPECT_TRUE(callsOf(Op::FillBox).empty());
    const auto drawn = imagesDrawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].handle, bossFake::explosionBig0 + 1);
    // A timer of 15 gives picture 1 and one of 59 gives picture 5. Unlike the shots, an
    // explosion's position is used as its upper left corner without an offset.
    EXPECT_EQ(drawn[0].x, 200);
    EXPECT_EQ(drawn[0].y, 100);
    EXPECT_EQ(drawn[1].handle, bossFake::explosionBig0 + 5);
    EXPECT_EQ(drawn[1].x, 300);
    EXPECT_EQ(drawn[1].y, 200);
}

TEST_F(BossTest, TheBossLayersLieInTheirPlacesInTheGameScene)
{
    attackingWith(BossMode::Volley, FirePattern::Aimed);
    boss().shots[0].active = true;
    boss().shots[0].pictureIndex = 1;
    spawnEnemy(g, 0, EnemyKind::Normal, 1, FirePattern::Straight, false);
    g.enemySlots[0].y = 400.0f;
    g.wave.bannerVisible = true;  // as all through the boss stage

    // The given layers are there and first appear in this order.
    const auto order = [&](std::initializer_list<int> expected) {
        const std::vector<int> tags = drawTags();
        std::vector<std::ptrdiff_t> firstAt;
        for (const int tag : expected) {
            const auto at = std::find(tags.begin(), tags.end(), tag);
            // A failed assertion leaves just this lambda, so the rest of the test still runs and
            // reports the other scene as well.
            ASSERT_NE(at, tags.end()) << tag;
            firstAt.push_back(at - tags.begin());
        }
        // Compares first appearances only, so layers drawn more than once or others in between do
        // not disturb the check.
        EXPECT_TRUE(std::is_sorted(firstAt.begin(), firstAt.end()));
    };

    // The fight: sprite, the boss's shots under the enemies, the ship, the
    // bar over the ship and under the banner and the panel.
    platform.clearCalls();
    drawGameScene(g, platform);
    order({bossFake::bossSprite, bossFake::enemyBullet0 + 1, bossFake::enemySprite0,
           fake::playerShip, bossFake::bossHpBar, fake::waveLogo, fake::gameUi});

    // The entrance's flash: the sprite under the ship, the flash over the
    // banner and under the panel; no shots, enemies or bar.
    g.boss.cutscene = true;
    g.boss.cutsceneTimer = 130;
    platform.clearCalls();
    drawGameScene(g, platform);
    // The bar is not drawn in a cut-scene, so its box cannot be taken for the flash; the first box
    // found is expected between banner and panel.
    order({bossFake::bossSprite, fake::playerShip, fake::waveLogo, kBox, fake::gameUi});
    const std::vector<int> tags = drawTags();
    EXPECT_EQ(std::count(tags.begin(), tags.end(), bossFake::enemyBullet0 + 1), 0);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), bossFake::enemySprite0), 0);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), bossFake::bossHpBar), 0);
    // No frame is run in this test, so the calls are filed under the platform's current number.
    // Clearing the log before the second drawing keeps the fight's calls out.
    const auto flash = flashesIn(platform.frame());
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].colour, 0xffffffe9u) << "10 of 120 frames left";
}

}  // namespace
}  // namespace varkelo::test
