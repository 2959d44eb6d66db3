/*
 * Checks the slot machine: when a spin starts, how its reels scroll and stop, what it pays and how
 * it is drawn. Most tests give the machine a credit and call step(), which moves the platform on
 * by one frame and then updates the machine. A spin takes one credit, stops its three reels one
 * after another, and is judged some frames after the last stop, when the machine becomes idle
 * again. Cut-scenes and hit freezes are tested for their effect on that timetable.
 */
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include "app/Scenes.h"
#include "player/Progress.h"
#include "player/SlotMachine.h"
#include "player_support.h"

namespace varkelo::test {
namespace {

struct Placed {
    int handle, x, y;
    bool operator==(const Placed&) const = default;
};

void PrintTo(const Placed& p, std::ostream* os)
{
    *os << "(" << p.handle << " at " << p.x << "," << p.y << ")";
}

class SlotMachineTest : public GameFixture {
protected:
    // This and reels below refer into the game state of the base class, so what a test sets
    // through them is what the update and draw functions see.
    SlotMachine& machine = g.slotMachine;
    SlotReel* reels = g.slotMachine.reels;

    // One slot-machine step in its own frame.
    void step()
    {
        // The frame count advances here, so it has to come before the update: sounds played by the
        // update are then logged under the frame being tested.
        platform.pumpMessages();
        updateSlotMachine(g, platform);
    }
    // Steps until the spin under way has been judged; returns the steps.
    int runToJudgement()
    {
        int steps = 0;
        // The limit ends the test with a wrong result instead of hanging it if a spin never
        // finishes. An idle machine gives 0 steps, so the spin must have been started first.
        while (!machine.idle && steps < 1000) {
            step();
            ++steps;
        }
        return steps;
    }
    std::vector<int> framesWithSound(SoundHandle sound) const
    {
        // One entry for each time the sound was played, in order, so the size of the result is
        // also the number of plays.
        std::vector<int> frames;
        for (const LoggedCall& call : platform.calls()) {
            if (call.op == LoggedCall::Op::PlaySound && call.handle == sound) {
                frames.push_back(call.frame);
            }
        }
        return frames;
    }
};

TEST_F(SlotMachineTest, ASpinStopsItsReelsOnTimeAndTheNextWaitsForTheJudgement)
{
    machine.spinCredits = 1;
    std::vector<int> stopped[kReelCount];
    int judged = 0;
    int secondSpin = 0;
    int rotateStoppedIn = 0;
    // Long enough to see the second spin begin in frame 155, but too short for its first reel to
    // stop, which would be in frame 155 + 61 = 216. So each reel has just one stop on record.
    for (int frame = 1; frame <= 200; ++frame) {
        if (frame == 100) {
            addSpinCredit(machine);  // earned during the spin: it waits
        }
        // The state before the step is kept because starts, stops and judgement are all recognised
        // as a change across one step.
        const bool wasIdle = machine.idle;
        bool wasSpinning[kReelCount];
        for (int r = 0; r < kReelCount; ++r) {
            wasSpinning[r] = reels[r].spinning;
        }
        step();
        ASSERT_EQ(platform.frame(), frame);
        for (int r = 0; r < kReelCount; ++r) {
            if (wasSpinning[r] && !reels[r].spinning) {
                stopped[r].push_back(frame);
            }
        }
        if (!wasIdle && machine.idle) {
            judged = frame;
        }
        // Frame 1 is left out because the first spin starts there with the same change from idle
        // to busy.
        if (frame > 1 && wasIdle && !machine.idle && secondSpin == 0) {
            secondSpin = frame;
        }
        // Records the first frame only. The voice has to be above zero, meaning that a rotating
        // sound was started, before its silence says anything.
        if (rotateStoppedIn == 0 && machine.slotRotateVoice > 0 &&
            !platform.isVoicePlaying(machine.slotRotateVoice)) {
            rotateStoppedIn = frame;
        }
        if (frame == 1) {
            EXPECT_FALSE(machine.idle);
            EXPECT_EQ(machine.spinCredits, 0);
            EXPECT_EQ(platform.callsInFrame(1, LoggedCall::Op::PlaySound).size(), 1u);
            EXPECT_TRUE(reels[0].spinning && reels[1].spinning && reels[2].spinning);
        }
    }
    // The spin started in frame F = 1.
    constexpr int F = 1;
    EXPECT_EQ(stopped[0], std::vector<int>{F + 61});
    EXPECT_EQ(stopped[1], std::vector<int>{F + 91});
    EXPECT_EQ(stopped[2], std::vector<int>{F + 122});
    EXPECT_EQ(rotateStoppedIn, F + 122);
    EXPECT_EQ(framesWithSound(fake::slotStopSound), (std::vector<int>{F + 61, F + 91, F + 122}));
    // The judgement comes 31 frames after the last stop. The waiting credit is used in the next
    // frame, not in the same one.
    EXPECT_EQ(judged, F + 153);
    EXPECT_EQ(secondSpin, F + 154);
    EXPECT_EQ(framesWithSound(fake::slotRotateSound), (std::vector<int>{F, F + 154}));
}

TEST_F(SlotMachineTest, WithoutCreditsTheMachineStaysIdleAndShowsThreeLampsAndNoCredits)
{
    for (int frame = 0; frame < 10; ++frame) {
        step();
    }
    EXPECT_TRUE(machine.idle);
    EXPECT_TRUE(platform.calls().empty()) << "no sound, nothing drawn by the update";

    drawStopLamps(g, platform);
    drawSpinCredits(g, platform);
    std::vector<std::pair<int, int>> lamps;
    for (const LoggedCall& call : imagesDrawn()) {
        EXPECT_EQ(call.handle, fake::slotStopLamp);
        lamps.emplace_back(call.x, call.y);
    }
    // All three reels are standing, so all three lamps are lit; they are 64 pixels apart, like the
    // reels.
    EXPECT_EQ(lamps, (std::vector<std::pair<int, int>>{{688, 224}, {752, 224}, {816, 224}}));
    EXPECT_TRUE(callsOf(LoggedCall::Op::FillBox).empty());
}

TEST_F(SlotMachineTest, ReelsLampsAndCreditsAreDrawnByTheirState)
{
    machine.spinCredits = 3;
    reels[0].symbol = 4;  // standing
    reels[1].spinning = true;
    // The half pixel shows how positions become whole numbers: -310.5 is drawn at -310, towards
    // zero, not at -311.
    reels[1].stripY[0] = -310.5f;
    reels[1].stripY[1] = 650.0f;
    reels[2].symbol = 9;  // standing

    drawSlotReels(g, platform);
    drawStopLamps(g, platform);
    drawSpinCredits(g, platform);

    std::vector<Placed> drawn;
    for (const LoggedCall& call : imagesDrawn()) {
        drawn.push_back({call.handle, call.x, call.y});
    }
    // A standing reel is one picture, moved up by 96 pixels for each symbol: symbol 4 is drawn at
    // 96 - 384 = -288. A spinning reel is its two strip copies at their own heights, and it has no
    // lamp, so 752 is missing.
    const std::vector<Placed> expected = {
        {fake::slotSheet, 672, 96 - 96 * 4}, {fake::slotSheet, 736, -310},
        {fake::slotSheet, 736, 650},         {fake::slotSheet, 800, 96 - 96 * 9},
        {fake::slotStopLamp, 688, 224},      {fake::slotStopLamp, 816, 224},
    };
    EXPECT_EQ(drawn, expected);
    for (const LoggedCall& call : imagesDrawn()) {
        EXPECT_EQ(call.colour, 0xffffffffu);
    }

    const auto boxes = callsOf(LoggedCall::Op::FillBox);
    ASSERT_EQ(boxes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The squares run to the right in steps of 16, at 652, 668 and 684 for three credits.
        EXPECT_EQ(boxes[i].x, 652 + 16 * i);
        EXPECT_EQ(boxes[i].y, 76);
        EXPECT_EQ(boxes[i].w, 8);
        EXPECT_EQ(boxes[i].h, 8);
        EXPECT_EQ(boxes[i].colour, 0xff4040ffu);
    }
}

// The draws a spin's start makes: speed and symbol for each reel in turn,
// then the chance of a matched spin and its symbol.
struct PredictedSpin {
    float speed[kReelCount];
    int symbol[kReelCount];
    bool matched;
    int nextDraw;  // the first draw after the spin's
};

// Repeats the draws of a spin's start on a generator of its own with the same seed. The order of
// the draws is what matters: a speed of 32, 64, 96 or 128 and a symbol for each reel, then the
// match. An unmatched spin uses 7 draws and a matched one 8, so nextDraw shows whether the machine
// used the right number.
PredictedSpin predictSpin(unsigned seed)
{
    Random random;
    seedRandom(random, seed);
    PredictedSpin spin{};
    for (int r = 0; r < kReelCount; ++r) {
        spin.speed[r] = static_cast<float>((nextRandom(random) % 4 + 1) * 32);
        spin.symbol[r] = nextRandom(random) % 10;
    }
    spin.matched = nextRandom(random) % 100 < 30;
    if (spin.matched) {
        const int symbol = nextRandom(random) % 10;
        for (int& s : spin.symbol) {
            s = symbol;
        }
    }
    spin.nextDraw = nextRandom(random);
    return spin;
}

TEST_F(SlotMachineTest, ASpinsStartDrawsSpeedsAndSymbolsThenAThirtyPercentMatch)
{
    int matched = 0;
    int unmatched = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        const PredictedSpin spin = predictSpin(seed);
        // The previous seed's spin is still turning, and a new one starts only from an idle
        // machine.
        resetSlotMachine(machine);
        machine.spinCredits = 1;
        // Seeded last before the step, so that the spin's start takes the first number of the
        // sequence.
        seedRandom(g.random, seed);
        step();
        for (int r = 0; r < kReelCount; ++r) {
            EXPECT_EQ(reels[r].spinSpeed, spin.speed[r]);
            EXPECT_EQ(reels[r].symbol, spin.symbol[r]);
        }
        EXPECT_EQ(nextRandom(g.random), spin.nextDraw) << "one more draw only for a matched spin";
        (spin.matched ? matched : unmatched) += 1;
    }
    // Both outcomes must have come up for the seeds to check anything.
    EXPECT_GT(matched, 0);
    EXPECT_GT(unmatched, 0);
}

struct PayoutCase {
    int symbols[kReelCount];
    int pays;
};

TEST_F(SlotMachineTest, ThreeEqualSymbolsPayByTheTableAndAnythingElseNothing)
{
    // Three sixes pay 1000 and three nines 500. Of the other symbols, the even ones pay 200 and
    // the odd ones 100. Two equal symbols pay nothing, wherever the odd one stands.
    const PayoutCase cases[] = {
        {{6, 6, 6}, 1000}, {{9, 9, 9}, 500}, {{0, 0, 0}, 200}, {{2, 2, 2}, 200}, {{4, 4, 4}, 200},
        {{8, 8, 8}, 200},  {{1, 1, 1}, 100}, {{3, 3, 3}, 100}, {{5, 5, 5}, 100}, {{7, 7, 7}, 100},
        {{6, 6, 5}, 0},    {{9, 6, 6}, 0},   {{1, 2, 3}, 0},
    };
    for (const PayoutCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.symbols[0] << c.symbols[1] << c.symbols[2]);
        // The sounds are counted from the log, so a win from an earlier case must not remain in
        // it.
        platform.clearCalls();
        machine.spinCredits = 1;
        step();
        for (int r = 0; r < kReelCount; ++r) {
            // Set after the step that starts the spin, since the start draws symbols of its own
            // and would overwrite these. The judgement reads them at the end.
            reels[r].symbol = c.symbols[r];
        }
        const int money = g.stats.money;
        runToJudgement();
        EXPECT_EQ(g.stats.money - money, c.pays);
        EXPECT_EQ(framesWithSound(fake::slotWinSound).size(), c.pays > 0 ? 1u : 0u);
        if (c.pays > 0) {
            EXPECT_EQ(g.effectVoice, lastVoiceOf(fake::slotWinSound));
        }
    }
}

struct ScrollCase {
    const char* name;
    float speed;
    float y0, y1;                // before the frame
    float expected0, expected1;  // after it
};

TEST_F(SlotMachineTest, TheStripCopiesLeapfrogCopyZeroFirst)
{
    // Strips move up by the speed, and a copy wraps once it is above -960. With speed 64, copy 0
    // goes from -900 to -964 and is put at 60 + 960 - 64 = 956, while copy 1 moves to -4. A copy
    // at exactly -960 stays for that frame.
    const ScrollCase cases[] = {
        {"neither wraps", 32, 96, -864, 64, -896},
        // Copy 1 goes back below copy 0 as copy 0 stands after its move.
        {"copy 1 wraps", 128, 96, -864, -32, -32 + 960 - 128},
        // Copy 0 goes back below copy 1 as copy 1 stood before its move.
        {"copy 0 wraps", 64, -900, 60, 60 + 960 - 64, -4},
        {"-960 itself is not past the top", 32, -928, 32, -960, 0},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the machine in mid-spin by hand, so no start draws new speeds over the ones given.
        // The timer of 50 keeps the first stop far off and must fall by one in the step.
        machine.idle = false;
        machine.firstStopTimer = 50;
        reels[1].spinning = true;
        reels[1].spinSpeed = c.speed;
        reels[1].stripY[0] = c.y0;
        reels[1].stripY[1] = c.y1;
        reels[2].spinning = false;
        // Given a speed although it stands, so that the check below shows it is the spinning flag
        // that decides.
        reels[2].spinSpeed = c.speed;
        step();
        EXPECT_EQ(reels[1].stripY[0], c.expected0);
        EXPECT_EQ(reels[1].stripY[1], c.expected1);
        EXPECT_EQ(reels[2].stripY[0], 96.0f) << "a standing reel does not scroll";
        EXPECT_EQ(machine.firstStopTimer, 49);
    }
}

TEST_F(SlotMachineTest, NoSpinStartsDuringACutsceneButOneUnderWayFinishes)
{
    g.boss.cutscene = true;
    machine.spinCredits = 2;
    for (int frame = 0; frame < 30; ++frame) {
        step();
    }
    EXPECT_TRUE(machine.idle);
    EXPECT_EQ(machine.spinCredits, 2);

    g.boss.cutscene = false;
    step();
    ASSERT_FALSE(machine.idle);
    for (int r = 0; r < kReelCount; ++r) {
        reels[r].symbol = 6;
    }
    g.boss.cutscene = true;
    const int money = g.stats.money;
    // Counted from the step after the start, so it is the same 153 frames as without a cut-scene:
    // the scene holds back new spins only.
    EXPECT_EQ(runToJudgement(), 153);
    EXPECT_EQ(g.stats.money, money + 1000);
    step();
    EXPECT_TRUE(machine.idle) << "the second credit waits for the cut-scene's end";
    EXPECT_EQ(machine.spinCredits, 1);
}

TEST_F(SlotMachineTest, AHitFreezeInTheGameSceneDelaysEveryLaterStop)
{
    g.wave.spawnDelay = 100000;  // no enemies
    machine.spinCredits = 1;
    for (int frame = 1; frame <= 200; ++frame) {
        platform.pumpMessages();
        press({});
        if (frame == 40) {
            takeHit(g, platform, 1);  // frames 40 .. 54 are the freeze
            EXPECT_TRUE(platform.isVoicePaused(machine.slotRotateVoice));
        }
        // The whole scene is run here, not the machine's own update, because it is the scene that
        // holds the machine still during the freeze.
        runGameScene(g, platform);
        if (frame == 55) {
            EXPECT_FALSE(platform.isVoicePaused(machine.slotRotateVoice)) << "resumed";
        }
    }
    // Started in frame 1; the 15 frozen frames come before every stop.
    EXPECT_EQ(framesWithSound(fake::slotStopSound),
              (std::vector<int>{1 + 61 + 15, 1 + 91 + 15, 1 + 122 + 15}));
    // Judgement falls in frame 1 + 153 + 15 = 169, well inside the 200 frames, so the machine must
    // be idle again by now.
    EXPECT_EQ(machine.spinCredits, 0);
    EXPECT_TRUE(machine.idle);
}

}  // namespace
}  // namespace varkelo::test
