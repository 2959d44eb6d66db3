/*
 * Drives fades and scene changes one frame at a time on a headless platform, and checks game state
 * and logged platform calls at exact frame numbers. The ScreenFade tests call updateScreenFade on
 * a bare GameState, while the others run whole frames through Harness. They share one timeline,
 * counted from 0 at the first fade frame: cover grows in frames 0 to 119, stays full in 120 to
 * 179, and the scene changes in frame 180 as the cover starts to shrink. NewGameValues copies the
 * state in the frame of a reset, so two resets can be compared although the live state has moved
 * on.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/Fade.h"
#include "app/NewGame.h"
#include "core/Shared.h"

namespace varkelo {
namespace {

using test::Harness;
using Op = LoggedCall::Op;

// The overlay's alpha in the given frame, or -1 when no overlay was drawn.
int overlayAlpha(const HeadlessPlatform& platform, int frame)
{
    for (const LoggedCall& call : platform.callsInFrame(frame, Op::FillBox)) {
        // The overlay is recognised by its size alone: a box over the full 960 by 960 area.
        // Smaller boxes are passed over.
        if (call.x == 0 && call.y == 0 && call.w == 960 && call.h == 960) {
            // The low byte of the colour is the alpha. A transparent overlay gives 0, which
            // callers can tell from the -1 of no overlay.
            return static_cast<int>(call.colour & 0xff);
        }
    }
    return -1;
}

TEST(ScreenFade, FullTimelineOfCoverAndVolumes)
{
    HeadlessPlatform platform;
    auto g = std::make_unique<GameState>();
    initialiseGameState(*g);
    // Two different handles let the loop below tell the music's volume calls from the effect's. No
    // sound has to be playing for this.
    g->musicVoice = 7;
    g->effectVoice = 8;
    beginFadeOut(*g, kFadeWhite);

    std::vector<int> alphas;
    std::vector<float> musicVolumes;
    std::vector<float> effectVolumes;
    int frames = 0;
    // The limit ends the loop if the fade never finishes; the count would then be 400 and fail the
    // check for 300.
    while (g->fade.active && frames < 400) {
        // Emptied before each step, so the log holds the calls of one fade frame.
        platform.clearCalls();
        updateScreenFade(*g, platform);
        ++frames;
        // -1 marks a frame without such a call, which must stay distinct from a real alpha or
        // volume of 0.
        int alpha = -1;
        float music = -1.0f;
        float effect = -1.0f;
        for (const LoggedCall& call : platform.calls()) {
            if (call.op == Op::FillBox) {
                alpha = static_cast<int>(call.colour & 0xff);
                // The upper three bytes are red, green and blue, so the cover has to stay white
                // while its alpha changes.
                EXPECT_EQ(call.colour >> 8, 0xffffffu);
            } else if (call.op == Op::SetVoiceVolume) {
                (call.voice == 7 ? music : effect) = call.volume;
            }
        }
        alphas.push_back(alpha);
        musicVolumes.push_back(music);
        effectVolumes.push_back(effect);
    }

    // 120 frames of growing cover, 60 covered, 120 of shrinking cover (the
    // last of which draws nothing).
    ASSERT_EQ(frames, 300);
    // The alpha is cut down to a whole number: one step of 120 is 255 / 120 = 2.125, which gives
    // 2.
    EXPECT_EQ(alphas[0], 2);
    EXPECT_EQ(alphas[119], 255);
    for (int i = 120; i < 180; ++i) {
        EXPECT_EQ(alphas[i], 255) << i;
        EXPECT_FLOAT_EQ(effectVolumes[i], 0.0f) << i;
        EXPECT_FLOAT_EQ(musicVolumes[i], -1.0f) << "music untouched while covered, frame " << i;
    }
    // The first shrinking frame has 119 of 120 steps left: 255 * 119 / 120 = 252.875, cut to 252.
    // Frame 298 has one step left, hence 2 again.
    EXPECT_EQ(alphas[180], 252);
    EXPECT_EQ(alphas[298], 2);
    EXPECT_EQ(alphas[299], -1);
    // The steps between the two ends are not spelled out; the cover just must not get thinner on
    // the way up.
    for (int i = 1; i < 120; ++i) {
        EXPECT_LE(alphas[i - 1], alphas[i]);
    }

    // Music and effect fade out with the cover; the music alone comes back.
    EXPECT_FLOAT_EQ(musicVolumes[0], 119.0f / 120.0f);
    EXPECT_FLOAT_EQ(effectVolumes[0], 119.0f / 120.0f);
    EXPECT_FLOAT_EQ(musicVolumes[119], 0.0f);
    // The way back starts one step up from silence and reaches 120 / 120 in frame 299, in the same
    // frame the cover is gone.
    EXPECT_FLOAT_EQ(musicVolumes[180], 1.0f / 120.0f);
    EXPECT_FLOAT_EQ(effectVolumes[180], -1.0f);
    EXPECT_FLOAT_EQ(musicVolumes[299], 1.0f);
    EXPECT_FALSE(g->fade.covered);
}

TEST(ScreenFade, HeldEndingDrawsATransparentOverlayAndWaits)
{
    HeadlessPlatform platform;
    auto g = std::make_unique<GameState>();
    initialiseGameState(*g);
    g->fade.outCounter = 120;  // as a completed fade-in leaves it
    holdForEnding(*g, SceneId::Clear);
    // An ordinary fade would have moved its counter in these 50 frames; the held one must still
    // stand at 120.
    for (int i = 0; i < 50; ++i) {
        updateScreenFade(*g, platform);
    }
    EXPECT_TRUE(g->fade.active);
    EXPECT_EQ(g->nextScene, SceneId::Clear);
    EXPECT_EQ(g->fade.outCounter, 120);
    // Nothing here advances the platform's frame number, so the boxes of all 50 updates are logged
    // under frame 0.
    const auto boxes = platform.callsInFrame(0, Op::FillBox);
    ASSERT_EQ(boxes.size(), 50u);
    EXPECT_EQ(boxes.back().colour & 0xffu, 0u);  // fully transparent
}

TEST(SceneMachine, TitlePressReachesControlOfTheShipAfter300Frames)
{
    Harness h;
    h.frames(9);
    h.tap(kKeySpace);  // frame 10
    const int press = 10;
    EXPECT_TRUE(h.g->fade.active);
    const auto sounds = h.platform.callsInFrame(press, Op::PlaySound);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].path, "./Resources/Sounds/Common/button.mp3");
    EXPECT_FALSE(sounds[0].loop);
    EXPECT_FLOAT_EQ(sounds[0].volume, 2.0f);
    EXPECT_EQ(h.g->effectVoice, sounds[0].voice);

    // A second press during the fade changes nothing.
    h.frames(20);
    const int outCounter = h.g->fade.outCounter;
    h.tap(kKeySpace);
    // One less is the ordinary step of the running fade for that frame, so the second press
    // neither restarted it nor sped it up.
    EXPECT_EQ(h.g->fade.outCounter, outCounter - 1);
    EXPECT_TRUE(h.platform.callsInFrame(h.platform.frame(), Op::PlaySound).empty());

    // The press frame is itself frame 0 of the fade, so with a press in frame 10 the title lasts
    // through frame 189 and the game begins in frame 190.
    while (h.platform.frame() < press + 179) {
        h.frame();
        EXPECT_EQ(h.g->scene, SceneId::Title);
    }
    h.frame();  // the first frame after the hold: the new-game reset
    EXPECT_EQ(h.g->scene, SceneId::Game);
    const auto stops = h.platform.callsInFrame(press + 180, Op::StopVoice);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].voice, 1);  // the title music

    while (h.platform.frame() < press + 298) {
        h.frame();
        EXPECT_TRUE(h.g->fade.active) << "frame " << h.platform.frame();
    }
    h.frame();
    EXPECT_FALSE(h.g->fade.active);  // the fade-in ended in frame press + 299, so
                                     // press + 300 is the first frame of play
}

TEST(SceneMachine, EscapeDuringAFadeQuitsAtTheEndOfThatFrame)
{
    Harness h;
    h.tap(kKeySpace);
    // The press was in frame 1, so this ends in frame 151, which is fade frame 150 and lies inside
    // the covered stretch of 120 to 179.
    h.frames(150);  // covered
    h.platform.setKey(kKeyEscape, true);
    // The return value says whether to go on, not whether the frame ran: the overlay below shows
    // that it was still drawn.
    EXPECT_FALSE(h.frame());
    const int last = h.platform.frame();
    EXPECT_GE(overlayAlpha(h.platform, last), 0) << "the frame still finished";
    EXPECT_FALSE(h.frame()) << "no frame runs after Escape";
    EXPECT_EQ(h.platform.frame(), last);
}

TEST(SceneMachine, QuitMessageLeavesBeforeTheFrame)
{
    Harness h;
    h.frames(3);
    h.platform.requestQuit();
    // Cleared after the request, so anything in the log would have to come from the frame call
    // that follows.
    h.platform.clearCalls();
    EXPECT_FALSE(h.frame());
    EXPECT_TRUE(h.platform.calls().empty());
}

// Runs the game scene into a result scene the way the game's own endings do.
struct ResultCase {
    // Also the last part of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    SceneId scene;
    // Used twice: the test starts the fade into the result scene with it, and expects the same
    // colour on the way back to the title.
    int fadeColour;
    const char* music;  // started at the change, or nullptr
};

class ResultSceneChange : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultSceneChange, HappensAtTheEndOfTheHoldAndReturnsToTheTitle)
{
    const ResultCase& c = GetParam();
    Harness h;
    h.g->scene = SceneId::Game;
    h.platform.stopVoice(h.g->musicVoice);  // the endings stop the game music
    h.g->fade.outCounter = 120;
    if (c.scene == SceneId::Clear) {
        // The clear ending goes through a hold before its fade, whereas game over just names the
        // next scene.
        holdForEnding(*h.g, SceneId::Clear);
        h.frames(5);  // the ending is held until the fade starts
        EXPECT_EQ(h.g->scene, SceneId::Game);
    } else {
        h.g->nextScene = c.scene;
    }
    beginFadeOut(*h.g, c.fadeColour);
    // The fade is begun between frames, so its frame 0 is the next one to run. After a key press
    // it is the press frame itself.
    const int start = h.platform.frame() + 1;  // first frame of the fade-out
    // Covers fade frames 0 to 179, the last in which the old scene is still current.
    h.frames(180);
    EXPECT_EQ(h.g->scene, SceneId::Game);
    h.frame();
    EXPECT_EQ(h.g->scene, c.scene) << "changed in frame " << start + 180;
    const auto played = h.platform.callsInFrame(start + 180, Op::PlaySound);
    if (c.music != nullptr) {
        // An assertion rather than an expectation, because the lines below index the list and must
        // not run when it is empty.
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].path, c.music);
        EXPECT_TRUE(played[0].loop);
        EXPECT_EQ(h.g->musicVoice, played[0].voice);
    } else {
        EXPECT_TRUE(played.empty());
    }

    // Space pressed during the fade-in does nothing, and held across its end
    // it does not confirm either.
    h.frames(10);
    h.tap(kKeySpace);
    EXPECT_FALSE(h.g->fade.fadingOut);
    // Goes down during the fade-in and stays down past its end, so no new press happens once the
    // scene takes input.
    h.platform.setKey(kKeySpace, true);
    while (h.g->fade.active) {
        h.frame();
        EXPECT_FALSE(h.g->fade.fadingOut);
    }
    if (c.scene == SceneId::Clear) {
        // The clear music starts in the first frame after the fade-in.
        h.frame();
        const auto clear = h.platform.callsInFrame(h.platform.frame(), Op::PlaySound);
        ASSERT_EQ(clear.size(), 1u);
        EXPECT_EQ(clear[0].path, "./Resources/Musics/clear.mp3");
        EXPECT_EQ(h.g->musicVoice, clear[0].voice);
    }
    h.frames(5);
    EXPECT_FALSE(h.g->fade.active) << "a held Space is not a press";

    // One frame with the key up is needed before the tap can count as a new press.
    h.platform.setKey(kKeySpace, false);
    h.frame();
    h.tap(kKeySpace);
    EXPECT_TRUE(h.g->fade.active);
    const int confirm = h.platform.frame();
    EXPECT_EQ(h.g->fade.colour, c.fadeColour);
    h.frames(179);
    EXPECT_EQ(h.g->scene, c.scene);
    // Fade frame 120 is the first fully covered one, 60 frames before the scene changes.
    EXPECT_FALSE(h.platform.callsInFrame(confirm + 120, Op::StopVoice).empty())
        << "the result music is stopped while covered";
    h.frame();
    EXPECT_EQ(h.g->scene, SceneId::Title);
    const auto title = h.platform.callsInFrame(confirm + 180, Op::PlaySound);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].path, "./Resources/Musics/titleBGM.mp3");
    EXPECT_EQ(h.g->musicVoice, title[0].voice);
}

INSTANTIATE_TEST_SUITE_P(Endings, ResultSceneChange,
                         ::testing::Values(ResultCase{"Clear", SceneId::Clear, kFadeWhite, nullptr},
                                           ResultCase{"GameOver", SceneId::GameOver, kFadeBlack,
                                                      "./Resources/Musics/gameoverBGM.mp3"}),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                             return info.param.name;
                         });

// What the new-game reset sets, as it stands in the frame of the reset.
struct NewGameValues {
    PlayerShip ship;
    PlayerStats stats;
    // Shots and enemies are reduced to counts; these start from zero because the constructor body
    // adds to them.
    int activeShots = 0;
    int fireCooldown = 0;
    int selectedKind = 0;
    WaveState wave;
    int aliveEnemies = 0;
    SlotMachine slot;
    BossState boss;
    HudDisplays hud;

    explicit NewGameValues(const GameState& g)
        : ship(g.ship),
          stats(g.stats),
          fireCooldown(g.playerShots.fireCooldown),
          selectedKind(g.playerShots.selectedKind),
          wave(g.wave),
          slot(g.slotMachine),
          boss(g.boss),
          hud(g.hud)
    {
        // Shots left inactive may hold old data after a reset, so the number in use is what gets
        // compared.
        for (const PlayerShot& shot : g.playerShots.shots) {
            activeShots += shot.active ? 1 : 0;
        }
        for (const EnemySlot& enemy : g.enemySlots) {
            // The condition groups as (alive or flashing), so a slot that is both counts once.
            aliveEnemies += enemy.alive || enemy.flashing ? 1 : 0;
        }
    }
};

void expectSameDisplay(const NumberDisplay& a, const NumberDisplay& b, const char* name)
{
    EXPECT_EQ(a.digitCount, b.digitCount) << name;
    // All ten digits are compared, including those past digitCount, so a leftover digit there also
    // counts as a difference.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.digits[i], b.digits[i]) << name << " digit " << i;
    }
}

// Compares field by field, so a failure names the value that differs. The explosions, slot timers
// and reel voice are absent here because the reset leaves them; the test below checks those
// itself.
void expectSameNewGame(const NewGameValues& a, const NewGameValues& b)
{
    EXPECT_EQ(a.ship.position.x, b.ship.position.x);
    EXPECT_EQ(a.ship.position.y, b.ship.position.y);
    EXPECT_EQ(a.ship.velocity.x, b.ship.velocity.x);
    EXPECT_EQ(a.ship.velocity.y, b.ship.velocity.y);
    EXPECT_EQ(a.ship.shake.x, b.ship.shake.x);
    EXPECT_EQ(a.ship.shake.y, b.ship.shake.y);
    EXPECT_EQ(a.ship.maxSpeed, b.ship.maxSpeed);
    EXPECT_EQ(a.ship.acceleration, b.ship.acceleration);
    EXPECT_EQ(a.ship.deceleration, b.ship.deceleration);
    EXPECT_EQ(a.ship.teleportCooldown, b.ship.teleportCooldown);
    EXPECT_EQ(a.ship.afterimageVisible, b.ship.afterimageVisible);

    EXPECT_EQ(a.stats.hp, b.stats.hp);
    EXPECT_EQ(a.stats.maxHp, b.stats.maxHp);
    EXPECT_EQ(a.stats.exp, b.stats.exp);
    EXPECT_EQ(a.stats.expToNext, b.stats.expToNext);
    EXPECT_EQ(a.stats.level, b.stats.level);
    EXPECT_EQ(a.stats.money, b.stats.money);
    EXPECT_EQ(a.stats.alive, b.stats.alive);
    EXPECT_EQ(a.stats.invulnerable, b.stats.invulnerable);
    EXPECT_EQ(a.stats.hitFreeze, b.stats.hitFreeze);
    EXPECT_EQ(a.stats.hitTimer, b.stats.hitTimer);
    EXPECT_EQ(a.stats.levelUpTimer, b.stats.levelUpTimer);
    EXPECT_EQ(a.stats.hpLowWarned, b.stats.hpLowWarned);
    EXPECT_EQ(a.stats.deathFrame, b.stats.deathFrame);
    EXPECT_EQ(a.stats.kills, b.stats.kills);
    EXPECT_EQ(a.stats.damageDealt, b.stats.damageDealt);

    EXPECT_EQ(a.activeShots, b.activeShots);
    EXPECT_EQ(a.fireCooldown, b.fireCooldown);
    EXPECT_EQ(a.selectedKind, b.selectedKind);

    EXPECT_EQ(a.wave.waveNumber, b.wave.waveNumber);
    EXPECT_EQ(a.wave.waveIndex, b.wave.waveIndex);
    EXPECT_EQ(a.wave.entryIndex, b.wave.entryIndex);
    EXPECT_EQ(a.wave.spawnDelay, b.wave.spawnDelay);
    EXPECT_EQ(a.wave.bannerVisible, b.wave.bannerVisible);
    EXPECT_EQ(a.wave.aliveCount, b.wave.aliveCount);
    EXPECT_EQ(a.wave.bossStage, b.wave.bossStage);
    EXPECT_EQ(a.wave.randomSpawnTimer, b.wave.randomSpawnTimer);
    EXPECT_EQ(a.aliveEnemies, b.aliveEnemies);

    for (int i = 0; i < kReelCount; ++i) {
        EXPECT_EQ(a.slot.reels[i].stripX, b.slot.reels[i].stripX) << "reel " << i;
        EXPECT_EQ(a.slot.reels[i].stripY[0], b.slot.reels[i].stripY[0]) << "reel " << i;
        EXPECT_EQ(a.slot.reels[i].stripY[1], b.slot.reels[i].stripY[1]) << "reel " << i;
        EXPECT_EQ(a.slot.reels[i].symbol, b.slot.reels[i].symbol) << "reel " << i;
        EXPECT_EQ(a.slot.reels[i].spinning, b.slot.reels[i].spinning) << "reel " << i;
    }
    EXPECT_EQ(a.slot.idle, b.slot.idle);
    EXPECT_EQ(a.slot.spinCredits, b.slot.spinCredits);

    EXPECT_EQ(a.boss.cutscene, b.boss.cutscene);
    EXPECT_EQ(a.boss.cutsceneTimer, b.boss.cutsceneTimer);
    EXPECT_EQ(a.boss.mode, b.boss.mode);
    EXPECT_EQ(a.boss.phaseTimer, b.boss.phaseTimer);
    EXPECT_EQ(a.boss.restTimer, b.boss.restTimer);

    expectSameDisplay(a.hud.moneyDisplay, b.hud.moneyDisplay, "money");
    expectSameDisplay(a.hud.killsDisplay, b.hud.killsDisplay, "kills");
    expectSameDisplay(a.hud.damageDisplay, b.hud.damageDisplay, "damage");
    expectSameDisplay(a.hud.scoreDisplay, b.hud.scoreDisplay, "score");
}

// Runs frames until the scene is the given one; false when it never comes.
bool runUntilScene(Harness& h, SceneId scene)
{
    // The scene is tested before each frame, so this stops right after the frame that changed it,
    // and runs none if the scene is already current.
    for (int i = 0; i < 2000 && h.g->scene != scene; ++i) {
        h.frame();
    }
    return h.g->scene == scene;
}

void runUntilFadeEnds(Harness& h)
{
    // Gives up after 400 frames without reporting it, which is ample for a full fade of 300.
    for (int i = 0; i < 400 && h.g->fade.active; ++i) {
        h.frame();
    }
}

TEST(SceneMachine, ASecondGameStartsLikeTheFirstSaveForWhatTheResetLeaves)
{
    Harness h;
    GameState& g = *h.g;
    h.tap(kKeySpace);
    ASSERT_TRUE(runUntilScene(h, SceneId::Game));
    // Taken in the very frame of the reset, before play can alter anything. The second game is
    // captured at the same point, which makes the two comparable.
    const NewGameValues first(g);

    // Play a while, then leave a trail in everything a game changes.
    runUntilFadeEnds(h);
    h.platform.setKey(kKeyD, true);
    h.frames(90);
    h.platform.setKey(kKeyD, false);
    g.ship.teleportCooldown = 9;
    g.ship.afterimageVisible = true;
    // Filled by position, so adding or moving a field in PlayerStats means going over this list
    // again.
    g.stats = PlayerStats{3, 40, 120, 900, 3, 77, true, true, false, 12, 5, true, 2, 6, 321};
    g.playerShots.shots[5].active = true;
    g.playerShots.fireCooldown = 4;
    g.playerShots.selectedKind = 2;
    g.wave.waveNumber = 7;
    g.wave.waveIndex = 7;
    g.wave.entryIndex = 3;
    g.wave.bannerVisible = true;
    g.wave.bossStage = true;
    g.enemySlots[9].alive = true;
    g.slotMachine.reels[1].symbol = 4;
    g.slotMachine.reels[1].spinning = true;
    g.slotMachine.reels[2].stripY[0] = 13.0f;
    g.slotMachine.idle = false;
    g.slotMachine.spinCredits = 6;
    // This timer and the voice below are planted to survive: the end of the test expects 33 and 77
    // still in place.
    g.slotMachine.firstStopTimer = 33;
    g.slotMachine.slotRotateVoice = 77;

    // Out through the game-over scene and back to the title.
    g.nextScene = SceneId::GameOver;
    beginFadeOut(g, kFadeBlack);
    ASSERT_TRUE(runUntilScene(h, SceneId::GameOver));
    // The boss's record as a defeat would leave it; nothing runs it from here.
    g.boss.cutscene = true;
    g.boss.cutsceneTimer = 250;
    g.boss.mode = BossMode::Stream;
    // The third value is the timer, expected to be 30 again after the reset, and the last one
    // marks the explosion active.
    g.boss.explosions[3] = {10, 20, 30, true};
    runUntilFadeEnds(h);
    h.tap(kKeySpace);
    ASSERT_TRUE(runUntilScene(h, SceneId::Title));
    runUntilFadeEnds(h);
    h.frames(17);

    h.tap(kKeySpace);
    const int press = h.platform.frame();
    // Stops in the last title frame, one short of the reset, so that the backdrop can be copied
    // just before it.
    h.frames(179);
    ASSERT_EQ(g.scene, SceneId::Title);
    // A copy, not a reference, since the live backdrop scrolls on in the next frame.
    const TitleBackdrop backdrop = g.titleBackdrop;
    h.frame();
    ASSERT_EQ(g.scene, SceneId::Game);
    EXPECT_EQ(h.platform.frame(), press + 180);
    expectSameNewGame(first, NewGameValues(g));

    // Left alone: the running fade, the blink counter, the title backdrop
    // (which scrolls on by one step), the defeat explosions and the slot
    // timers and reel voice.
    EXPECT_TRUE(g.fade.active);
    EXPECT_TRUE(g.fade.covered);
    EXPECT_EQ(g.fade.colour, kFadeWhite);
    // The counter follows the frame number modulo 60 across both games and all the scene changes,
    // so no reset has touched it.
    EXPECT_EQ(g.blinkCounter, h.platform.frame() % 60);
    for (int layer = 0; layer < 4; ++layer) {
        // A layer moves left by its speed, so the sum is 0, or a multiple of 960 if it wrapped. At
        // speed 4, going from 2 to -2 gives 0, and going from 2 to 958 gives 960.
        const int step = g.titleBackdrop.layerX[layer][0] - backdrop.layerX[layer][0] +
                         backdrop.layerSpeed[layer];
        EXPECT_EQ(step % 960, 0) << "layer " << layer;
    }
    EXPECT_TRUE(g.boss.explosions[3].active);
    EXPECT_EQ(g.boss.explosions[3].timer, 30);
    EXPECT_EQ(g.slotMachine.firstStopTimer, 33);
    EXPECT_EQ(g.slotMachine.slotRotateVoice, 77);
}

TEST(SceneMachine, BlinkCounterRunsInEveryScene)
{
    Harness h;
    // The counter takes 60 values, 0 to 59, so the 60th frame brings it back to 0.
    h.frames(59);
    EXPECT_EQ(h.g->blinkCounter, 59);
    h.frame();
    EXPECT_EQ(h.g->blinkCounter, 0);
}

}  // namespace
}  // namespace varkelo
