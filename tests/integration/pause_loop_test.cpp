#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StateJson.h"
#include "app/Game.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/Pause.h"

namespace varkelo {
namespace {

using Op = LoggedCall::Op;

// The window's frame loop on the headless platform, pass by pass.
struct Loop {
    HeadlessPlatform platform;
    std::unique_ptr<GameState> g = std::make_unique<GameState>();
    PauseState pause;
    bool running = true;

    Loop() { startUp(*g, platform, 7); }
    void pass() { running = running && runWindowPass(pause, *g, platform); }
};

// The keys of a short game, by game frame: Space on the title, then in the
// game W held, then Space held to fire (shots, their sounds, money spent),
// then nothing from frame 700 on.
void keysOfGameFrame(int frame, HeadlessPlatform& platform)
{
    platform.setKey(kKeySpace, frame == 10 || (frame >= 450 && frame < 600));
    platform.setKey(kKeyW, frame >= 400 && frame < 500);
}

struct Outcome {
    std::vector<std::string> states;  // by game frame, from frame 1
    std::vector<LoggedCall> calls;
    int nextRandom = 0;
};

// Runs the game for `gameFrames` game frames; with a pause, the pause key
// goes down before pass `pauseAt` and again before pass pauseAt + length.
Outcome run(int gameFrames, int pauseAt, int length)
{
    Loop loop;
    Outcome outcome;
    int gameFrame = 0;
    for (int pass = 1; gameFrame < gameFrames; ++pass) {
        if (length > 0 && (pass == pauseAt || pass == pauseAt + length)) {
            loop.platform.requestPause();
        }
        const bool paused = length > 0 && pass >= pauseAt && pass < pauseAt + length;
        if (!paused) {
            keysOfGameFrame(++gameFrame, loop.platform);
        }
        loop.pass();
        EXPECT_TRUE(loop.running);
        EXPECT_EQ(loop.pause.paused, paused) << "pass " << pass;
        EXPECT_EQ(loop.platform.isSoundHeld(), paused) << "pass " << pass;
        if (!paused) {
            // With whether the last effect is still heard: a held sound
            // plays on for what it had left.
            const bool effectPlaying = loop.platform.isVoicePlaying(loop.g->effectVoice);
            outcome.states.push_back(replay::stateJson(*loop.g) +
                                     (effectPlaying ? " effect playing" : ""));
        }
    }
    EXPECT_EQ(loop.platform.pausedFrames(), length);
    outcome.calls = loop.platform.calls();
    outcome.nextRandom = nextRandom(loop.g->random);
    return outcome;
}

bool sameCall(const LoggedCall& a, const LoggedCall& b)
{
    return a.op == b.op && a.path == b.path && a.handle == b.handle && a.x == b.x && a.y == b.y &&
           a.w == b.w && a.h == b.h && a.scaleX == b.scaleX && a.scaleY == b.scaleY &&
           a.angle == b.angle && a.colour == b.colour && a.loop == b.loop && a.volume == b.volume &&
           a.voice == b.voice;
}

TEST(PauseLoop, APauseShiftsTheGameByItsLengthAndChangesNothingElse)
{
    // Paused during the title's white fade while the button sound plays,
    // and in the game while shots fly and their sounds play (with no key
    // held across the pause: such a key reads as let go after it).
    struct Case {
        int pauseAt;
        int length;
    };
    const Outcome plain = run(800, 0, 0);
    for (const Case c : {Case{15, 90}, Case{610, 37}}) {
        const Outcome paused = run(800, c.pauseAt, c.length);
        ASSERT_EQ(paused.states.size(), plain.states.size());
        for (std::size_t frame = 0; frame < plain.states.size(); ++frame) {
            ASSERT_EQ(paused.states[frame], plain.states[frame])
                << "game frame " << frame + 1 << ", pause at " << c.pauseAt;
        }
        EXPECT_EQ(paused.nextRandom, plain.nextRandom) << "pause at " << c.pauseAt;

        std::vector<LoggedCall> shifted;
        for (LoggedCall call : paused.calls) {
            if (call.frame >= c.pauseAt && call.frame < c.pauseAt + c.length) {
                // The paused frames draw only the message's shade and the
                // message, with the font.
                if (call.op == Op::FillBox) {
                    continue;
                }
                EXPECT_EQ(call.op, Op::DrawImage) << "frame " << call.frame;
                EXPECT_NE(call.path.find("/Fonts/"), std::string::npos) << call.path;
                continue;
            }
            if (call.frame >= c.pauseAt + c.length) {
                call.frame -= c.length;
            }
            shifted.push_back(call);
        }
        ASSERT_EQ(shifted.size(), plain.calls.size()) << "pause at " << c.pauseAt;
        for (std::size_t i = 0; i < shifted.size(); ++i) {
            ASSERT_EQ(shifted[i].frame, plain.calls[i].frame) << "call " << i;
            ASSERT_TRUE(sameCall(shifted[i], plain.calls[i]))
                << "call " << i << " in frame " << plain.calls[i].frame;
        }
    }
}

TEST(PauseLoop, TheWindowGoingToTheBackgroundPausesUntilThePauseKey)
{
    Loop loop;
    loop.pass();
    const std::string before = replay::stateJson(*loop.g);
    loop.platform.sendToBackground();
    loop.pass();
    EXPECT_TRUE(loop.pause.paused);
    // Coming back to the foreground does not resume, nor does going to the
    // background again, even with the pause key in the same pass.
    for (int pass = 0; pass < 30; ++pass) {
        if (pass == 10) {
            loop.platform.sendToBackground();
            loop.platform.requestPause();
        }
        loop.pass();
        EXPECT_TRUE(loop.pause.paused) << pass;
    }
    EXPECT_EQ(replay::stateJson(*loop.g), before);
    EXPECT_TRUE(loop.platform.isSoundHeld());
    loop.platform.requestPause();
    loop.pass();
    EXPECT_FALSE(loop.pause.paused);
    EXPECT_FALSE(loop.platform.isSoundHeld());
    EXPECT_NE(replay::stateJson(*loop.g), before);
}

TEST(PauseLoop, EscapeQuitsFromThePausedPicture)
{
    Loop loop;
    loop.platform.requestPause();
    loop.pass();
    loop.pass();
    ASSERT_TRUE(loop.running);
    loop.platform.setKey(kKeyEscape, true);
    loop.pass();
    EXPECT_FALSE(loop.running);
}

TEST(PauseLoop, KeysDownAsThePauseEndsCountOnlyOnceLetGo)
{
    // Space held in the title across the pause, and Space pressed while
    // paused: neither starts the game when it resumes.
    for (const bool heldBefore : {true, false}) {
        Loop loop;
        loop.pass();
        if (heldBefore) {
            loop.platform.setKey(kKeyW, true);
            loop.pass();
            ASSERT_NE(loop.g->keys.current[kKeyW], 0);
        }
        loop.platform.requestPause();
        loop.pass();
        loop.platform.setKey(kKeySpace, true);
        loop.pass();
        loop.platform.requestPause();
        loop.pass();
        ASSERT_FALSE(loop.pause.paused);
        // The game sees both keys up and no fade starts.
        EXPECT_EQ(loop.g->keys.current[kKeySpace], 0) << heldBefore;
        EXPECT_EQ(loop.g->keys.current[kKeyW], 0) << heldBefore;
        loop.pass();
        EXPECT_FALSE(loop.g->fade.active) << heldBefore;
        // Let go and pressed again, Space counts.
        loop.platform.setKey(kKeySpace, false);
        loop.pass();
        loop.platform.setKey(kKeySpace, true);
        loop.pass();
        EXPECT_NE(loop.g->keys.current[kKeySpace], 0) << heldBefore;
        EXPECT_TRUE(loop.g->fade.active) << heldBefore;
        EXPECT_EQ(loop.g->keys.current[kKeyW], 0) << heldBefore;
    }
}

}  // namespace
}  // namespace varkelo
